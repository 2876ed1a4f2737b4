/*
 * Holds the table of fuzz targets, turns seed files into inputs, changes those inputs from run to
 * run, and writes an input back to disk. A run starts with CollectSeeds, which picks what suits a
 * target from the corpus; MakeInput then hands out a seed as it stands or a mutated one, and the
 * target's function feeds it to a reader. Stream inputs are wrapped in a small compound document,
 * built by the same code in memory for a run and on disk for SaveInput. PrepareTargets registers
 * the classes and blocks windows on the calling thread, so it belongs before the first run, on the
 * thread that does the runs.
 */
#include "tools/kstfuzz/FuzzTargets.h"

#include "acad/AcDbDatabase.h"
#include "acad/DrawingGeometry.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgFileR18.h"
#include "acad/DwgPagedContainer.h"
#include "acad/DwgR21Container.h"
#include "acad/DwgReadError.h"
#include "app/KstDoc.h"
#include "bom/BOMData.h"
#include "bom/BOMDocumentStream.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgImportClasses.h"
#include "framework/Archive.h"
#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "framework/String.h"
#include "kstIO/CompressedBlob.h"
#include "kstIO/Drawing.h"
#include "kstIO/FormatVersion.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/LightSettings.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "render/CacheObject.h"
#include "render/Image.h"
#include "render/MetafileImage.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialArchive.h"
#include "render/TgaReader.h"
#include "render2d/EnhMetaFileArchive.h"
#include "render2d/MetafileEnumerator.h"
#include "render2d/MetafilePlayer2DRenderer.h"
#include "render2d/MetafileSegments.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/RecordingRenderer2D.h"
#include "tools/kstfuzz/DxfMutator.h"
#include "tools/kstfuzz/ImportedDrawingTarget.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace kstfuzz
{

namespace
{

constexpr const wchar_t* kVersionStream = L"KestrinVersion";

// The content of a framed stream; false when the frame does not expand.
bool Expand(const Bytes& framed, Bytes& content)
{
    // Content is assigned only once the frame has expanded and the block is locked, so on a false
    // return the caller's buffer is as it was. MakeInput relies on this when it falls back to
    // other bytes.
    CExpandedBlob expanded;
    if (!UncompressBuffer(std::span<const BYTE>(framed.data(), framed.size()), expanded))
        return false;
    const auto* data = static_cast<const BYTE*>(::GlobalLock(expanded.block.get()));
    if (data == nullptr)
        return false;
    // The length comes from nSize and not from the size of the global block, since Windows may
    // round a block up and the extra bytes would then pass for content.
    content.assign(data, data + expanded.nSize);
    ::GlobalUnlock(expanded.block.get());
    return true;
}

HRESULT WriteStream(IStorage& storage, const wchar_t* name, const Bytes& bytes)
{
    // The stream is opened for exclusive use and released when this function returns, which lets a
    // reader open the same stream in the same storage afterwards.
    kst::ComRef<IStream> stream;
    HRESULT hr = storage.CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                      stream.put());
    ULONG written = 0;
    // With no bytes the write is skipped but the stream has already been made, so an empty input
    // gives a stream that is present with length zero, not one that is absent.
    if (SUCCEEDED(hr) && !bytes.empty())
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    return hr;
}

// The document around a stream input: the seed's class id, its version
// stream, and the stream.
HRESULT FillStorage(IStorage& storage, const FuzzInput& input, const wchar_t* name)
{
    HRESULT hr = storage.SetClass(input.classId);
    // An empty versionStream means the seed document had none, and none is made. When the stream
    // under test is the version stream itself, the input's bytes are that stream, so the seed's
    // copy is left out and the bytes under test are the ones written below.
    if (SUCCEEDED(hr) && !input.versionStream.empty() && std::wcscmp(name, kVersionStream) != 0)
        hr = WriteStream(storage, kVersionStream, input.versionStream);
    if (SUCCEEDED(hr))
        hr = WriteStream(storage, name, input.bytes);
    return hr;
}

// Builds the document in global memory, so a stream run touches no file. TRUE ties the memory to
// the lock bytes, which free it on their last release; the storage holds its own reference, so the
// local one may go at return. A failure at any of the three steps is thrown with the same code,
// E_OUTOFMEMORY, whatever the real HRESULT was.
kst::ComRef<IStorage> MemoryStorage(const FuzzInput& input, const wchar_t* name)
{
    kst::ComRef<ILockBytes> bytes;
    kst::ComRef<IStorage> storage;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(::StgCreateDocfileOnILockBytes(
            bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put())) ||
        FAILED(FillStorage(*storage.get(), input, name)))
        AfxThrowOleException(E_OUTOFMEMORY);
    return storage;
}

// Gives read a file object over a document made afresh from the input, so nothing one run does to
// its storage is seen by the next. Exceptions from read pass through to the caller.
template <typename Read>
void RunStream(const FuzzInput& input, const wchar_t* name, Read&& read)
{
    CKestrinFileIO file(MemoryStorage(input, name), CString("fuzz.kst"));
    read(file);
}

template <typename Read>
void RunArchive(const Bytes& bytes, Read&& read)
{
    // An empty vector may return a null data pointer, so a run without bytes points at this one
    // byte and passes the size 0. The const_cast is there because the constructor takes a plain
    // BYTE pointer; the archive over it is opened for loading.
    BYTE empty = 0;
    CMemFile file(bytes.empty() ? &empty : const_cast<BYTE*>(bytes.data()),
                  static_cast<UINT>(bytes.size()));
    // Declared after the file it reads, so it is destroyed first, while that file still exists.
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The in-place annotations live in a process-wide list; a run leaves none.
struct InPlaceAnnotationsCleared
{
    // Being a destructor, this also runs when a reader throws halfway through the list, so
    // half-read annotations do not carry over into the next input.
    ~InPlaceAnnotationsCleared() { XInPlaceEditStubManager::GetInstance().DeleteAll(); }
};

std::string TemporaryDocumentPath()
{
    char folder[MAX_PATH] = {};
    const DWORD n = ::GetTempPathA(MAX_PATH, folder);
    // GetTempPathA returns the length it needs when the buffer is too small, and that number must
    // not be used as a string length. In that case the folder stays empty and the file name is
    // relative to the current directory.
    std::string path(folder, n < MAX_PATH ? n : 0);
    // The process id keeps worker processes that run at the same time from writing over each
    // other's document.
    return path + "kstfuzz-" + std::to_string(::GetCurrentProcessId()) + ".kst";
}

void RunDocument(const FuzzInput& input)
{
    // Worked out once per process; each later run overwrites the same file, so the folder does not
    // fill up with one document per run.
    static const std::string path = TemporaryDocumentPath();
    std::wstring widePath(path.begin(), path.end());
    if (!WriteWholeFile(widePath, input.bytes))
        AfxThrowFileException(CFileException::genericException, -1, path.c_str());
    // Declared before the document, so the document is destroyed first and the process-wide list
    // is emptied after it.
    InPlaceAnnotationsCleared cleared;
    CKstDoc document;
    (void)document.OnOpenDocument(path.c_str());
}

// Sends one metafile through the player and then through both segment extractors. The handle stays
// the caller's; nothing here deletes it.
void PlayMetafile(HENHMETAFILE metafile)
{
    {
        RecordingRenderer2D target;
        MetafilePlayer2DRenderer player(target);
        (void)EnumerateMetafile(metafile, player);
    }
    int count = CountMetafileSegments(metafile);
    // A metafile without segments ends here, before a buffer is sized from the count and its
    // address handed to an extractor.
    if (count <= 0)
        return;
    // The first extractor writes plain doubles, three to a counted segment entry, so a count of 4
    // needs 12 doubles. It gets only a bare pointer and the count, hence the buffer has to be
    // sized from that same count.
    std::vector<double> points(static_cast<std::size_t>(count) * 3);
    ExtractMetafileSegments(metafile, CPoint2(0.0, 100.0), CPoint2(100.0, 0.0), count,
                            points.data());
    count = CountMetafileSegments(metafile);
    std::vector<CPoint3> forward(static_cast<std::size_t>(count));
    ExtractMetafileSegmentsForward(metafile, CPoint2(-50.0, 50.0), CPoint2(50.0, -50.0), count,
                                   forward.data());
}

void RunMetafile(const FuzzInput& input)
{
    kst::UniqueEnhMetaFile metafile(
        EnhMetaFileFromBytes(input.bytes.data(), static_cast<UINT>(input.bytes.size())));
    // Bytes that Windows does not accept as a metafile give an empty handle, and the run ends
    // without playing anything.
    if (metafile)
        PlayMetafile(metafile.get());
}

// The metafiles inside the old documents' floor streams: after the four
// doubles of the extents record, a byte count and the metafile's bytes.
void CollectMetafiles(const SeedCorpus& corpus, std::vector<FuzzInput>& seeds)
{
    for (const SeedDocument& document : corpus.Documents())
    {
        const auto found = document.streams.find(L"KestrinImportedACADFloor");
        Bytes content;
        // The record needs 32 bytes for the doubles and 4 for the count. Checking for 36 here
        // keeps the copy below inside the content and the subtraction further down from wrapping
        // around.
        if (found == document.streams.end() || !Expand(found->second, content) ||
            content.size() < 36)
            continue;
        LONG count = 0;
        std::memcpy(&count, content.data() + 32, sizeof(count));
        // The sign is tested before the cast, as a negative count would turn into a huge unsigned
        // one. For a content of 136 bytes, a count of 100 is taken and 101 is skipped.
        if (count <= 0 || static_cast<std::size_t>(count) > content.size() - 36)
            continue;
        seeds.push_back(FuzzInput{Bytes(content.begin() + 36, content.begin() + 36 + count)});
    }
}

// The seeds are the expanded contents and not the framed streams, because the material target
// reads its bytes through an archive directly. Streams that do not expand are passed over.
void CollectMaterials(const SeedCorpus& corpus, std::vector<FuzzInput>& seeds)
{
    for (const SeedDocument& document : corpus.Documents())
    {
        const auto found = document.streams.find(L"KestrinFloorMaterial");
        Bytes content;
        if (found != document.streams.end() && Expand(found->second, content))
            seeds.push_back(FuzzInput{std::move(content)});
    }
}

// Each row gives the name, the kind of input, the stream name, the file extension, an optional
// collector of seeds from documents, the function to run and, where present, a mutator of its own.
// A stream row names its stream twice: the row's name selects the seeds and is used by SaveInput,
// while the one inside the function names the stream at run time. The two must agree, or a saved
// document would hold the bytes under another name than the run did.
const std::vector<FuzzTarget> kTargets = {
    {"document", InputKind::document, nullptr, L".kst", nullptr, &RunDocument},
    {"version", InputKind::stream, kVersionStream, nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, kVersionStream,
                   [](CKestrinFileIO& file)
                   {
                       DWORD word = 0;
                       // The version word and the format probe are read from one file object in
                       // turn, so the probe also runs after an earlier read has used the stream.
                       file.SerializeVersion(word);
                       (void)IsKnownVersionWord(word);
                       (void)file.ProbeFormatVersion();
                   });
     }},
    {"plan-view", InputKind::stream, L"KestrinPlanView", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinPlanView",
                   [](CKestrinFileIO& file)
                   {
                       CWksurf model;
                       file.ReadPlanView(model);
                   });
     }},
    {"notes", InputKind::stream, L"KestrinAnnotations", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinAnnotations",
                   [](CKestrinFileIO& file)
                   {
                       CWksurf model;
                       file.SerializeAnnotations(model);
                   });
     }},
    {"notes2", InputKind::stream, L"KestrinAnnotations2", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinAnnotations2",
                   [](CKestrinFileIO& file)
                   {
                       // The call is the same as in the notes target. What differs is the storage,
                       // which here holds KestrinAnnotations2 and no KestrinAnnotations, so the
                       // reader has only the second stream to find.
                       CWksurf model;
                       file.SerializeAnnotations(model);
                   });
     }},
    {"in-place-annotations", InputKind::stream, L"InPlaceAnnotations", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         // Stands outside RunStream, so the list is emptied after the file object is gone, whether
         // the read returned or threw.
         InPlaceAnnotationsCleared cleared;
         RunStream(input, L"InPlaceAnnotations",
                   [](CKestrinFileIO& file)
                   { file.SerializeInPlaceAnnotations(XInPlaceEditStubManager::GetInstance()); });
     }},
    {"imported-floor", InputKind::stream, L"KestrinImportedACADFloor", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinImportedACADFloor",
                   [](CKestrinFileIO& file)
                   {
                       HENHMETAFILE stored = nullptr;
                       file.SerializeImportedFloor(stored);
                       // The handle gets an owner before it is played, so it is released even if
                       // playing it throws.
                       kst::UniqueEnhMetaFile floor(stored);
                       if (floor)
                           PlayMetafile(floor.get());
                   });
     }},
    {"floor-drawing", InputKind::stream, L"KestrinFloorDrawing", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinFloorDrawing",
                   [](CKestrinFileIO& file)
                   {
                       IDrawing* pStored = nullptr;
                       file.SerializeFloorDrawing(pStored);
                       // Takes over the drawing that was read and deletes it at the end of the
                       // run; a pointer still null is fine here.
                       std::unique_ptr<IDrawing> drawing(pStored);
                   });
     }},
    {"floor-material", InputKind::stream, L"KestrinFloorMaterial", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinFloorMaterial",
                   [](CKestrinFileIO& file)
                   {
                       CRenderMaterial material;
                       file.SerializeFloorMaterial(material);
                   });
     }},
    {"floor-color", InputKind::stream, L"KestrinFloorColor", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinFloorColor",
                   [](CKestrinFileIO& file)
                   {
                       COLORREF color = 0;
                       file.SerializeFloorColor(color);
                   });
     }},
    {"background-color", InputKind::stream, L"Kestrin3DBackgroundColor", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"Kestrin3DBackgroundColor",
                   [](CKestrinFileIO& file)
                   {
                       COLORREF color = 0;
                       file.SerializeBackgroundColor(color);
                   });
     }},
    {"lighting", InputKind::stream, L"KestrinLighting", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinLighting",
                   [](CKestrinFileIO& file)
                   {
                       XLightSettings settings;
                       file.SerializeLighting(settings);
                   });
     }},
    {"dealer-logo", InputKind::stream, L"KestrinDealerLogo", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinDealerLogo",
                   [](CKestrinFileIO& file)
                   {
                       std::vector<BYTE> bytes;
                       file.SerializeDealerLogo(CString(), bytes);
                   });
     }},
    {"model-3d", InputKind::stream, L"Kestrin3D", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"Kestrin3D",
                   [](CKestrinFileIO& file)
                   {
                       CWksurf model;
                       file.Read3D(model, nullptr);
                   });
     }},
    {"floor-and-wall", InputKind::stream, L"KestrinFloorAndWallItems", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinFloorAndWallItems",
                   [](CKestrinFileIO& file)
                   {
                       CWksurf model;
                       RecordingRenderer renderer;
                       RCXCacheObject solid;
                       RCXCacheObject transparent;
                       RCXCacheObject flat;
                       file.ReadFloorAndWallItems(model, &renderer, solid, transparent, flat);
                       // The same three lists are set twice, with 0 and then 1 as the last
                       // argument, so a run takes both paths with whatever the damaged stream
                       // produced.
                       model.SetFloorAndWallLists(solid, transparent, flat, 0);
                       model.SetFloorAndWallLists(solid, transparent, flat, 1);
                   });
     }},
    {"bill-of-materials", InputKind::stream, L"KestrinBillOfMaterials", nullptr, nullptr,
     [](const FuzzInput& input)
     {
         RunStream(input, L"KestrinBillOfMaterials",
                   [](CKestrinFileIO& file) { (void)ReadBillOfMaterials(file); });
     }},
    {"material", InputKind::bytes, nullptr, L".material", &CollectMaterials,
     [](const FuzzInput& input)
     {
         RunArchive(input.bytes,
                    [](CArchive& ar)
                    {
                        CRenderMaterial material;
                        ReadRenderMaterial(ar, material);
                    });
     }},
    {"cache-object", InputKind::bytes, nullptr, L".cache", nullptr,
     [](const FuzzInput& input)
     {
         RunArchive(input.bytes,
                    [](CArchive& ar)
                    {
                        RCXCacheObject object;
                        ar >> object;
                        // A read can end without an object, and there is then nothing to render.
                        if (object)
                        {
                            RecordingRenderer renderer;
                            object->Render(&renderer);
                        }
                    });
     }},
    {"metafile", InputKind::bytes, nullptr, L".emf", &CollectMetafiles, &RunMetafile},
    {"tga", InputKind::bytes, nullptr, L".tga", nullptr,
     [](const FuzzInput& input)
     {
         TgaImage image;
         (void)image.LoadMemory(input.bytes.data(), static_cast<UINT>(input.bytes.size()));
     }},
    {"wmf", InputKind::bytes, nullptr, L".wmf", nullptr,
     [](const FuzzInput& input)
     {
         XImage image;
         (void)LoadPlaceableMetafile(image, input.bytes.data(), input.bytes.size(), 0, 0);
     }},
    {"dwg", InputKind::bytes, nullptr, L".dwg", nullptr,
     [](const FuzzInput& input)
     {
         // The linear file of releases 13 to 2000, and the containers of the
         // releases whose objects sit in sections: every section is decoded,
         // pages, codes and decompression included.
         const std::string_view bytes(reinterpret_cast<const char*>(input.bytes.data()),
                                      input.bytes.size());
         // An input shorter than six bytes gives a shorter magic instead of an exception. It
         // equals none of the release names and so goes the way of the paged container.
         const std::string_view magic = bytes.substr(0, 6);
         // Every release into a database, each object through its layout.
         {
             // The inner scope destroys the database before the separate decoders below start on
             // the same bytes, so the two are not held in memory together.
             AcDbDatabase db(false, false);
             (void)db.readDwgFromMemory(bytes);
         }
         if (magic == "AC1012" || magic == "AC1014" || magic == "AC1015")
         {
             // The linear file: header, classes, map, and each object's type
             // read through its own bounded reader.
             DwgFileR13 file;
             (void)file.read(input.bytes.data(), input.bytes.size());
             for (const DwgObjectLocation& object : file.objects())
             {
                 DwgBitReader reader =
                     file.objectReader(input.bytes.data(), input.bytes.size(), object);
                 // The catch sits inside the loop, so an object whose data runs out costs only
                 // itself and the next one is still read. Only DwgReadError is expected; another
                 // exception leaves the run.
                 try
                 {
                     (void)reader.BS();
                     (void)reader.H();
                 }
                 catch (const DwgReadError&)
                 {
                 }
             }
             return;
         }
         if (magic == "AC1021")
         {
             // The result of open is dropped on purpose: the file reader below is tried on these
             // bytes even when the container was refused. The paged branch differs, as a refusal
             // there ends the run.
             DwgR21Container container;
             (void)DwgR21Container::open(input.bytes.data(), input.bytes.size(), container);
         }
         else
         {
             DwgPagedContainer container;
             if (container.open(bytes) != Acad::eOk)
                 return;
             // One buffer serves all the sections in turn. The results are ignored, so a section
             // that fails to decode does not keep the later ones from being tried.
             DwgSectionBytes section;
             for (const DwgSectionDescription& description : container.sections())
                 (void)container.sectionBytes(description.name, section);
         }
         // The file read from the sections: header, classes, map, and each
         // object's three streams read where they start.
         DwgFileR18 file;
         (void)file.read(input.bytes.data(), input.bytes.size());
         for (std::size_t i = 0; i < file.objects().size(); ++i)
         {
             // The three streams of an object are read in separate try blocks, because each starts
             // at its own place: an error in the data must not keep the strings and handles from
             // being read.
             DwgObjectStreams streams = file.objectStreams(i);
             try
             {
                 (void)streams.data.BB();
                 (void)streams.data.RC();
                 (void)streams.data.H();
             }
             catch (const DwgReadError&)
             {
             }
             try
             {
                 (void)streams.strings.TU();
             }
             catch (const DwgReadError&)
             {
             }
             try
             {
                 (void)streams.handles.H();
             }
             catch (const DwgReadError&)
             {
             }
         }
     },
     nullptr, true},
    // A stored imported drawing or symbol: its object record.
    {"imported-drawing", InputKind::bytes, nullptr, L".acad", nullptr,
     [](const FuzzInput& input) { RunImportedDrawing(input.bytes); }},
    {"dxf", InputKind::bytes, nullptr, L".dxf", nullptr,
     [](const FuzzInput& input)
     {
         // The geometry is dumped only after the reader reports success. This target brings its
         // own mutator, MutateDxf, which MakeInput uses in place of the general one.
         AcDbDatabase db(false, false);
         // What a damaged drawing holds is drawn too: its values must not
         // hang or break a draw.
         if (db.dxfInFromMemory(std::string_view(reinterpret_cast<const char*>(input.bytes.data()),
                                                 input.bytes.size())) == Acad::eOk)
             (void)DumpDrawingGeometry(db);
     },
     &MutateDxf},
};

LRESULT CALLBACK RefuseWindows(int code, WPARAM wParam, LPARAM lParam)
{
    // A message box would wait for a person: its window is not made, and the
    // box answers at once.
    if (code == HCBT_CREATEWND)
        return 1;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

const std::vector<FuzzTarget>& FuzzTargets()
{
    return kTargets;
}

// Compares the whole name, case included, and returns null when no target has it. The pointer
// leads into the constant table, so it stays good while the process runs and must not be deleted.
const FuzzTarget* FindFuzzTarget(const std::string& name)
{
    for (const FuzzTarget& target : kTargets)
    {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

// The order of the result matters: MakeInput picks seeds by their position, so the same run number
// gives the same input only while the corpus comes in the same order.
std::vector<FuzzInput> CollectSeeds(const FuzzTarget& target, const SeedCorpus& corpus)
{
    std::vector<FuzzInput> seeds;
    switch (target.kind)
    {
    case InputKind::document:
        for (const SeedDocument& document : corpus.Documents())
            seeds.push_back(FuzzInput{document.file, document.classId});
        break;
    case InputKind::stream:
        for (const SeedDocument& document : corpus.Documents())
        {
            const auto found = document.streams.find(target.streamName);
            if (found == document.streams.end())
                continue;
            const auto version = document.streams.find(kVersionStream);
            // A document without a version stream still gives a seed. Its empty versionStream
            // tells FillStorage to write none, so the rebuilt document lacks it just as the
            // original did.
            seeds.push_back(
                FuzzInput{found->second, document.classId,
                          version != document.streams.end() ? version->second : Bytes{}});
        }
        break;
    case InputKind::bytes:
        // Seeds taken from inside documents come first and loose files with the target's extension
        // follow. A target may have either source, both or neither.
        if (target.collectFromDocuments != nullptr)
            target.collectFromDocuments(corpus, seeds);
        for (const SeedFile& file : corpus.Files())
        {
            if (file.extension == target.extension)
                seeds.push_back(FuzzInput{file.bytes});
        }
        break;
    }
    return seeds;
}

// Makes the input for one run from its arguments alone, with no state kept between calls. The
// first runs replay the seeds unchanged: with 3 seeds, runs 0, 1 and 2 return them in order and
// run 3 is the first to be mutated. Without seeds each run gets a default, empty input.
FuzzInput MakeInput(const FuzzTarget& target, const std::vector<FuzzInput>& seeds,
                    std::uint64_t seed, std::size_t targetIndex, std::uint64_t run)
{
    if (seeds.empty())
        return {};
    if (run < seeds.size())
        return seeds[static_cast<std::size_t>(run)];
    const auto mutate = target.mutate != nullptr ? target.mutate : &Mutate;
    // The generator is built from the seed, the target index and the run number, so a run can be
    // made again without the ones before it. The order of the draws below is part of this: adding
    // or moving one changes what a given run number yields.
    FuzzRandom random(seed, targetIndex, run);
    const FuzzInput& first = seeds[random.Below(seeds.size())];
    const FuzzInput& second = seeds[random.Below(seeds.size())];
    // Copies the class id and version stream along with the bytes. Only the bytes are changed
    // afterwards, so a mutated stream still sits in the document surroundings of its first seed.
    FuzzInput input = first;
    // Most changes to a framed stream would be stopped by the decompression and not get to the
    // reader behind it. The content is therefore usually expanded, mutated and framed again, while
    // the remaining draws damage the frame itself.
    if (target.kind == InputKind::stream && !random.OneIn(3))
    {
        Bytes archive;
        Bytes other;
        if (Expand(first.bytes, archive))
        {
            // The second seed only lends material to the mutation. If its frame does not expand,
            // the first content, still unchanged at this point, takes its place.
            if (!Expand(second.bytes, other))
                other = archive;
            mutate(archive, other, random);
            if (auto framed = CompressBuffer(archive.data(), static_cast<UINT>(archive.size())))
            {
                input.bytes = std::move(*framed);
                return input;
            }
        }
    }
    // Reached for documents and plain bytes, for streams drawn to have their frame damaged, and
    // for streams whose content could not be expanded or framed again. In the last cases
    // input.bytes is still the untouched seed.
    mutate(input.bytes, second.bytes, random);
    return input;
}

// The path comes without an extension and is taken by value, so it can be extended here. Plain
// bytes get the target's extension, which CollectSeeds matches, so a saved input can serve as a
// seed file later.
bool SaveInput(const FuzzTarget& target, const FuzzInput& input, std::wstring path)
{
    switch (target.kind)
    {
    case InputKind::document:
        return WriteWholeFile(path + L".kst", input.bytes);
    case InputKind::bytes:
        return WriteWholeFile(path + target.extension, input.bytes);
    case InputKind::stream:
        break;
    }
    path += L".kst";
    kst::ComRef<IStorage> storage;
    // A bare stream could not be opened as a document, so it is saved inside a compound file,
    // filled by the same function as the one in memory. STGM_CREATE replaces an older file of that
    // name.
    if (FAILED(::StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                  0, storage.put())))
        return false;
    // The commit is made only when each stream was written, and the result is true only if the
    // commit succeeded as well.
    return SUCCEEDED(FillStorage(*storage.get(), input, target.streamName)) &&
           SUCCEEDED(storage->Commit(STGC_DEFAULT));
}

void PrepareTargets()
{
    RegisterStoredClasses();
    RegisterBOMClasses();
    // Documents hold imported drawings, read through the drawing kit.
    XDWGModule::GetInstance().StartRealDwg();
    RegisterDwgImportClasses();
    // A static, so a second call does not install another hook. It covers only the thread that
    // makes the first call: a target run on a different thread could still open a message box and
    // wait. The hook stays in place until the thread ends.
    static const HHOOK hook =
        ::SetWindowsHookExW(WH_CBT, &RefuseWindows, nullptr, ::GetCurrentThreadId());
    (void)hook;
}

} // namespace kstfuzz
