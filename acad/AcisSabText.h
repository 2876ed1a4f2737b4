#pragma once
// The modeller's binary save form (SAB), which the regions, solids and
// bodies of DWG files of releases 2004 to 2010 hold (and the data storage of
// files from 2013 on), as the text form (SAT) that a DXF file of the same
// drawing gives, line by line. Every value of SAB names its own kind but a
// flag, whose words in the text depend on the record and the flag's place
// among its flags: they are known here for the records of faces, edges,
// planes, lines and placements. Data holding any other flag, or a kind of
// value not read here, is refused, never guessed.

#include <string>
#include <string_view>
#include <vector>

class DwgBitReader;

// Whether the data begins with a signature of the SAB form read here.
[[nodiscard]] bool AcisIsSab(std::string_view data) noexcept;

// The SAT lines (plain text, without line ends) of the SAB data at the
// reader's position, read up to and with its end marker. Throws
// DwgReadError where the data is not SAB, ends before its marker, or holds
// a value or flag whose text is not known here.
[[nodiscard]] std::vector<std::string> AcisSatLinesOfSab(DwgBitReader& r);

// A SAT line coded as files hold it: each character but the blank is 159
// minus its own. Coding a coded line gives the text back.
void AcisCodeSatLine(std::string& line) noexcept;
