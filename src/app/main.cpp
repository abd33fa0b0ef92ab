// Program entry: reads the command line before any Qt application object exists.
#include <cstdio>
#include <string>

namespace {

void PrintUsage(const char* exe) {
  std::printf("QIR8 - Ravigneux Gear Set %s\n\n", QIR8_VERSION);
  std::printf(" Command Line Mode\n");
  std::printf(" %s Filename [/I] [/CADi:j] [/NOGUI]\n", exe);
}

}  // namespace

int main(int argc, char** argv) {
  PrintUsage(argc > 0 ? argv[0] : "qir8");
  return 0;
}
