// The ten bearing tables (one DBF table per BearingTypeCode, "<stem>.dbf" in the DBF directory) and
// the bearing choice: the readers that turn the current table row into the type's record buffer,
// the copy of a buffer into a planet-bearing row, the size index of a table and SelectBearing,
// which lets the user pick a bearing in the browse window and then rates the row. All table access
// goes through the foundation's Db* interface; index files go to the process's temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/bearing_records.h"

namespace qir8::kernel {

// Lets the user pick a bearing of typeCode (0 = ask) from its table and, in a pick mode
// (browseMode 1, 4, 5) with readFlag 1, copies it into row 1 or 2 and rates it (mode, pairFlag as
// CalcPlanetBearing). readFlag 1 positions on the previous choice of the row or else on boreKey.
// browseMode 0 (the table command) only browses or edits: no row is changed or rated.
// Missing table, Cancel: AbortFlag, the row unchanged.
void SelectBearing(uint16_t typeCode, uint16_t row, uint16_t readFlag, Real boreKey, Real Fr,
                   Real Fa, Real n, uint16_t browseMode, uint16_t mode, uint16_t pairFlag);

// The proposed bore (mm) for a pin diameter x: the first standard bore above x + 0.5 rounded
// (halves to even); 600 at most.
Real NextStandardBore(Real x);

// Runs the reader of the type when readFlag = 1.
void ReadBearingRecord(uint16_t readFlag, uint16_t typeCode);
// Readers of the current table record into the type's buffer; nothing while AbortFlag is set.
void ReadRikulaRecord();
void ReadPekulaRecord();
void ReadNadelhulRecord();
void ReadNalaoiRecord();
void ReadZyrolaRecord();
void ReadKerolaRecord();
void ReadPerolaRecord();
void ReadSchrkulaRecord();
void ReadSchrku2Record();
void ReadNadelkRecord();

// Row := the type's buffer (with the values the type sets instead of copying); TypeCode := type,
// TableRow := the current record number. A groove ball bearing gets the normal-clearance factors
// for Fr, Fa. The mass is 0 for the types whose table has no mass column (1, 3, 4, 5, 10).
void CopyBearingRecord(uint16_t row, uint16_t typeCode, Real Fr, Real Fa);

// DbOpen of the type's table.
void OpenBearingTable(uint16_t typeCode);
// Key expression of the size index: bore, outer diameter, width (columns 2, 3, 4).
std::string BearingIndexExpression();
// With readFlag 1: the size index of the open table, in the index file named by the type's stem.
void SetBearingIndex(uint16_t readFlag, uint16_t typeCode);

// Index wrappers on the browse window.
void BuildTableIndex(const std::string& keyExpression, const std::string& indexFile);
// The index file (without extension) of that name in the process's temporary folder.
std::string TempIndexPath(const std::string& name);
void SetTableIndex(const std::string& keyExpression, const std::string& name);
void SeekTableKey(const std::string& key);
bool TableKeyFound();

}  // namespace qir8::kernel
