// The IGES device's writer (fixed 80-column ASCII form, sections S G D P T). S, G and D records go to
// the output file; P records to a temporary file in the per-process temporary folder, appended to the
// output by Finish, followed by the T record. Lines, arcs and circles (100), notes (212), filled
// quadrilaterals as closed paths (106 form 11), subfigure definitions (308) and instances (408, with
// a 124 matrix when turned or scaled). Lines of no length are left out.
//
// A subfigure is written only when an instance places it: its members and its 308 wait in memory
// until the first instance, which writes them just before itself (and, first, the subfigures its
// members place). A definition nothing places is no part of the drawing, and readers that take
// every entity no other one refers to as something to draw would draw it at the origin.
//
// Record layout: columns 1-72 data (P records: 1-64 data, 65-72 the entity's directory number), 73
// the section letter, 74-80 the sequence number with leading zeros. A parameter text that does not fit
// one record continues on the next; a Hollerith string longer than a record runs on without padding.
#pragma once

#include <string>
#include <vector>

#include "graphics/output_file.h"
#include "graphics/real_format.h"

namespace qir8::graphics {

class IgesWriter {
 public:
  // Creates the output file and the temporary parameter file. False when either cannot be created.
  bool Open(const std::string& outputPath, const std::string& paramTempPath);
  // Resets the state, writes the S and G records.
  void Global(const std::string& fileName, Real maxCoord);
  void SetLayer(int layer);
  void Line(Real x1, Real y1, Real x2, Real y2);
  // Arc counter-clockwise about the centre from the start to the end point; a circle has both at
  // (xc + r, yc).
  void Arc(Real xc, Real yc, Real xs, Real ys, Real xe, Real ye);
  // Quadrilateral in DXF point order: the closed path runs 1, 2, 4, 3, 1.
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4);
  // text: already converted for the file. Style from CadState.
  void Note(const std::string& text, Real x, Real y);
  void BeginBlock(const std::string& name);
  void EndBlock();
  // True when a subfigure of that name (any case) was defined in this file.
  bool HasBlock(const std::string& name) const;
  // Instance of a defined subfigure; scale is the uniform scale of the instance. False (nothing
  // written) when no such subfigure was defined.
  bool Insert(const std::string& name, Real x, Real y, Real angle, Real scale);
  // Appends P and T, commits the output, erases the temporary file. False on a write error.
  bool Finish();
  void Discard();

  bool failed() const { return out_.failed() || params_.failed(); }
  std::string error() const { return out_.failed() ? out_.error() : params_.error(); }

 private:
  using Tokens = std::vector<std::string>;
  // An entity built but not yet numbered (a member of a subfigure not yet placed).
  struct Pending {
    int type = 0;
    std::vector<Tokens> texts;
    std::string matrix, form, label;
    const char* status = "00000000";
    int color = 0, lineFont = 1;
    bool member = true;
    // A 408: the subfigure it places (index into blocks_), whose directory number becomes the
    // second token; matrixBefore: its matrix is the entity written just before it.
    int places = -1;
    bool matrixBefore = false;
  };
  struct Block {
    std::string name;
    bool defined = false;  // its definition has ended
    int directory = 0;     // its 308's directory number once written, else 0
    int color = 0, lineFont = 1;
    bool hollow = false;   // it ended holding nothing (a gear's teeth that cannot be formed)
    std::vector<Pending> entities;
  };

  void Reset();
  std::string R(Real x) const;
  void WriteRecord(OutputFile* out, const std::string& data, int width, const std::string& pointer,
                   char letter, int number);
  // Packs texts (each a list of tokens, each token ending with its delimiter) into records of width
  // columns; every text starts a new record. Returns the records' data parts.
  static std::vector<std::string> Pack(const std::vector<Tokens>& texts, int width);
  // Builds an entity with the current colour and line font: written at once outside a subfigure,
  // kept with the open subfigure inside one.
  void Entity(int type, std::vector<Tokens> texts, const std::string& matrix, const std::string& form,
              const std::string& label, bool member = true, const char* status = nullptr);
  // Numbers the entity and writes its P and D records; returns its directory number.
  int Write(const Pending& e);
  // Writes subfigure k (after the subfigures its members place) unless it is written already.
  void WriteBlock(size_t k);
  // The first defined subfigure of that name (any case), or -1.
  int FindBlock(const std::string& name) const;

  OutputFile out_;
  OutputFile params_;
  std::string paramPath_;
  int countS_ = 0, countG_ = 0, countD_ = 0, countP_ = 0;
  int entityNumber_ = -1;
  int paramPointer_ = 1;
  int color_ = 0;
  int lineFont_ = 1;
  bool inBlock_ = false;
  std::vector<Block> blocks_;
};

// The IGES colour of a CadColor (0..16; others 0).
int IgesColorOf(int cadColor);

}  // namespace qir8::graphics
