// The open output of the drawing interface: the writers of the current device and the block file
// being written. Shared by the cad_*.cpp files only.
#pragma once

#include <map>
#include <string>

#include "graphics/dxf_writer.h"
#include "graphics/iges_writer.h"
#include "graphics/output_file.h"
#include "graphics/stl_writer.h"
#include "graphics/text_list_writer.h"

namespace qir8::graphics::internal {

struct CadOutput {
  OutputFile file;  // DXF, plot DXF and text list devices
  DxfWriter dxf{&file};
  TextListWriter txt{&file};
  IgesWriter iges;
  StlWriter stl;
  OutputFile blockFile;  // the block file of the screen and STL devices
  DxfWriter blockDxf{&blockFile};
  std::map<std::string, std::string> definedBlocks;  // lower-case name -> name as defined (DXF, TXT)
  bool nativePolyline = false;
  bool open = false;  // an output was begun and not yet ended
};

CadOutput& Output();

// True while the primitives of the screen or STL device go into a block file.
bool WritingBlockFile();

// The block file of a name: the program's own, else the user's in TempDir; empty when neither exists.
std::string FindBlockFile(const std::string& name);
// The user's block file of a name in TempDir (file names in any case); empty when there is none.
std::string FindUserBlockFile(const std::string& name);

// Plot program start of CadEndOutput (device 4).
void RunPlotCommand();

}  // namespace qir8::graphics::internal
