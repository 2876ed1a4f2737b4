#pragma once
// Objects built in code as the groups their reading gives, written through
// their type's DWG writer and read back: the writers' tests compare what
// comes back with what went in.

#include "acad/AcDb.h"
#include "acad/DwgObjectRecord.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;
struct DwgWriteReport;

// A non-graphical object of the type, handle 0x2A owned by 0x1, with the
// given groups of its own (from its first subclass marker).
[[nodiscard]] DwgObjectRecord DwgTestObject(std::string dxfName, std::vector<DxfGroup> own);
// A model space entity on the layer of handle 0x10, named by handle.
[[nodiscard]] DwgObjectRecord DwgTestEntity(std::string dxfName, std::vector<DxfGroup> own);

// The record encoded for the release and decoded again. classNumber: the
// type's number where the file's classes number it (0 for a fixed type).
[[nodiscard]] DwgObjectRecord DwgWriteAndRead(const DwgObjectRecord& record,
                                              AcDb::AcDbDwgVersion version, int classNumber = 0,
                                              const AcDbDatabase* database = nullptr);

// The object's own groups: from its first subclass marker other than the
// entity's to its extended data.
[[nodiscard]] std::vector<DxfGroup> DwgOwnGroups(const DwgObjectRecord& record);

// A group as a message shows it: its code and its text in quotes or its value.
[[nodiscard]] std::string DescribeDxfGroup(const DxfGroup& g);

// The first difference of two runs of groups ("" for none), reals equal to
// a relative 1e-9.
[[nodiscard]] std::string DwgGroupsDifference(const std::vector<DxfGroup>& expected,
                                              const std::vector<DxfGroup>& actual);

// The database saved as a DWG file of the release and read back into back;
// false, with the failure added to the test, where either fails. report:
// what the save wrote and left out.
[[nodiscard]] bool DwgSaveAndRead(const AcDbDatabase& database, AcDb::AcDbDwgVersion version,
                                  AcDbDatabase& back, DwgWriteReport* report = nullptr);

// The releases the writers write.
[[nodiscard]] std::vector<AcDb::AcDbDwgVersion> DwgWrittenReleases();
[[nodiscard]] std::string DwgReleaseName(AcDb::AcDbDwgVersion version);
