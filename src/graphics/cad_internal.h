// The open output of the drawing interface: the devices and the block file being written. Shared by
// the cad_*.cpp files only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "graphics/cad_device.h"
#include "graphics/dxf_writer.h"
#include "graphics/output_file.h"

namespace qir8::graphics::internal {

struct CadOutput {
  std::array<std::unique_ptr<CadDevice>, kDeviceStl + 1> devices;  // by code, made on first use
  std::unique_ptr<CadDevice> unknownDevice;                        // any other code: draws nothing
  OutputFile blockFile;  // the block file of the screen and STL devices
  DxfWriter blockDxf{&blockFile};
  std::unique_ptr<CadDevice> blockDevice = MakeBlockFileDevice(&blockFile);
  bool nativePolyline = false;
  bool open = false;  // an output was begun and not yet ended
  bool cancelled = false;  // the user cancelled a question of the output (the solid's height)
};

CadOutput& Output();

// The device of CadState.CadDevice.
CadDevice& Device();

// True while the primitives of the screen or STL device go into a block file.
bool WritingBlockFile();

// Where primitives go: the block file being written, else the current device.
CadDevice& Target();

// The block file of a name: the program's own, else the user's in TempDir; empty when neither exists.
std::string FindBlockFile(const std::string& name);
// The user's block file of a name in TempDir (file names in any case); empty when there is none.
std::string FindUserBlockFile(const std::string& name);

// Empties the cache of parsed block files (a new output, or a block file written anew).
void ForgetBlocks();

// Plot program start of CadEndOutput (device 4).
void RunPlotCommand();

}  // namespace qir8::graphics::internal
