#pragma once
// The fuzzer's targets: every reader of document content, each run on one
// input. A stream target reads one named stream of a document (given in its
// stored, framed form) through the document file's own stream operation, in
// a compound file in memory that also holds the seed document's class id and
// version stream; the document target opens a whole mutated file as the
// program does; the byte-level targets hand bytes to a reader that takes
// them directly.

#include "tools/kstfuzz/FuzzRandom.h"
#include "tools/kstfuzz/Mutator.h"
#include "tools/kstfuzz/SeedCorpus.h"

#include <objbase.h>

#include <string>
#include <vector>

namespace kstfuzz
{

enum class InputKind
{
    // A whole compound file.
    document,
    // One stream's stored bytes: the compressed-blob frame and its content.
    stream,
    // The bytes a reader takes as they are.
    bytes,
};

// One input: the bytes, and for a stream the document around it.
struct FuzzInput
{
    Bytes bytes;
    CLSID classId{};
    // The seed document's "KestrinVersion" as stored; empty for none.
    Bytes versionStream;
};

struct FuzzTarget
{
    const char* name;
    InputKind kind;
    // Stream targets: the stream read.
    const wchar_t* streamName;
    // Byte targets: the extension of their loose seed files and of the
    // inputs saved.
    const wchar_t* extension;
    // Adds the seeds that are found inside documents (byte targets).
    void (*collectFromDocuments)(const SeedCorpus& corpus, std::vector<FuzzInput>& seeds);
    // Runs the reader. The program's own failures (its exceptions, memory
    // running out) are normal outcomes and are let through to the caller.
    void (*run)(const FuzzInput& input);
    // The target's mutations of one input (other is a second seed); null
    // for the byte mutations.
    void (*mutate)(Bytes& bytes, const Bytes& other, FuzzRandom& random) = nullptr;
    // Its report tells how many runs reached each DWG container decoder.
    bool reachesDwgDecoders = false;
};

[[nodiscard]] const std::vector<FuzzTarget>& FuzzTargets();
// Null for an unknown name.
[[nodiscard]] const FuzzTarget* FindFuzzTarget(const std::string& name);

// The seeds of a target from the corpus, in corpus order.
[[nodiscard]] std::vector<FuzzInput> CollectSeeds(const FuzzTarget& target,
                                                  const SeedCorpus& corpus);

// The input of one run: the seeds themselves for the first runs, then
// mutations chosen by the run's generator, through the target's mutator.
// For a stream, the archive inside the frame is mutated (and framed again) in
// two runs of three, the stored bytes with their frame in the third.
[[nodiscard]] FuzzInput MakeInput(const FuzzTarget& target, const std::vector<FuzzInput>& seeds,
                                  std::uint64_t seed, std::size_t targetIndex, std::uint64_t run);

// Writes an input where a person can run it again: a stream as a document
// holding it (with the seed's class id and version stream), a document as
// it is, bytes with the target's extension added to path.
[[nodiscard]] bool SaveInput(const FuzzTarget& target, const FuzzInput& input, std::wstring path);

// What every target needs once per process: the stored classes registered,
// and no message box waiting for a person.
void PrepareTargets();

} // namespace kstfuzz
