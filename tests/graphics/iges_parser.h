// A strict reader of the fixed 80-column IGES form, for the tests: every record 80 columns; the
// sections S, G, D, P, T in this order with sequence numbers 1, 2, ... each; Hollerith strings that
// match their counts; each entity's parameter records carrying its directory number, starting with its
// type and ending with ';'; directory pointers and line counts that agree with the P section; 308
// members, 408 subfigures and 408 matrices that resolve; the T counts.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qir8::graphics::testing {

struct IgesEntity {
  int type = 0;
  int directory = 0;
  int paramPointer = 0;
  int paramLines = 0;
  int matrix = 0;
  std::string params;               // the parameter text, records joined, trailing blanks removed
  std::vector<std::string> fields;  // parameters; Hollerith strings decoded
};

struct IgesFile {
  std::string global;
  std::vector<std::string> globalFields;
  std::vector<IgesEntity> entities;
};

// Splits a parameter text at ',' and ';' outside Hollerith strings; false when a count runs past the
// text or the text does not end with ';'.
inline bool SplitIgesParams(const std::string& text, std::vector<std::string>* out, std::string* error) {
  out->clear();
  size_t i = 0;
  std::string field;
  bool ended = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' && field.empty()) {
      ++i;
      continue;
    }
    if (c == ',' || c == ';') {
      out->push_back(field);
      field.clear();
      ++i;
      if (c == ';') {
        ended = true;
        break;
      }
      continue;
    }
    if (c == 'H' && !field.empty() && field.find_first_not_of("0123456789") == std::string::npos) {
      size_t n = std::stoul(field);
      if (n == 0 || i + 1 + n > text.size()) {
        *error = "Hollerith count " + field + " runs past the text";
        return false;
      }
      field = text.substr(i + 1, n);
      i += 1 + n;
      if (i >= text.size() || (text[i] != ',' && text[i] != ';')) {
        *error = "Hollerith string not followed by a delimiter";
        return false;
      }
      continue;
    }
    field += c;
    ++i;
  }
  if (!ended) {
    *error = "parameter text does not end with ';'";
    return false;
  }
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] != ' ') {
      *error = "text after ';'";
      return false;
    }
  return true;
}

inline bool ParseIges(const std::string& content, IgesFile* file, std::string* error) {
  *file = IgesFile{};
  std::vector<std::string> records;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records.push_back(line);
  }
  const std::string order = "SGDPT";
  std::map<char, int> counts;
  size_t section = 0;
  std::vector<std::string> dRecords, pRecords;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    if (r.size() != 80) {
      *error = "record " + std::to_string(i + 1) + " has " + std::to_string(r.size()) + " columns";
      return false;
    }
    char letter = r[72];
    size_t at = order.find(letter);
    if (at == std::string::npos || at < section) {
      *error = std::string("section ") + letter + " out of order at record " + std::to_string(i + 1);
      return false;
    }
    section = at;
    int seq = std::stoi(r.substr(73, 7));
    if (seq != ++counts[letter]) {
      *error = std::string("sequence of ") + letter + " broken at " + r.substr(73);
      return false;
    }
    if (letter == 'G') file->global += r.substr(0, 72);
    if (letter == 'D') dRecords.push_back(r);
    if (letter == 'P') pRecords.push_back(r);
  }
  if (counts['T'] != 1 || counts['S'] < 1 || counts['G'] < 1) {
    *error = "sections S, G and one T record expected";
    return false;
  }
  const std::string& t = records.back();
  char expect[64];
  std::snprintf(expect, sizeof expect, "S%07dG%07dD%07dP%07d", counts['S'], counts['G'], counts['D'],
                counts['P']);
  if (t.substr(0, 32) != expect) {
    *error = "T record " + t.substr(0, 32) + " expected " + expect;
    return false;
  }
  // The global section's first two parameters are empty (default delimiters).
  std::string g = file->global;
  while (!g.empty() && g.back() == ' ') g.pop_back();
  if (!SplitIgesParams(g, &file->globalFields, error)) {
    *error = "G: " + *error;
    return false;
  }
  if (file->globalFields.size() < 24) {
    *error = "G has " + std::to_string(file->globalFields.size()) + " parameters";
    return false;
  }
  if (dRecords.size() % 2 != 0) {
    *error = "odd number of D records";
    return false;
  }
  auto field = [](const std::string& r, int k) {
    std::string f = r.substr(8 * k, 8);
    size_t b = f.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : f.substr(b);
  };
  auto toInt = [](const std::string& s) { return s.empty() ? 0 : std::stoi(s); };
  int nextPointer = 1;
  std::map<int, const IgesEntity*> byDirectory;
  file->entities.reserve(dRecords.size() / 2);
  for (size_t i = 0; i < dRecords.size(); i += 2) {
    IgesEntity e;
    e.directory = static_cast<int>(i) + 1;
    e.type = toInt(field(dRecords[i], 0));
    if (toInt(field(dRecords[i + 1], 0)) != e.type) {
      *error = "D records of entity " + std::to_string(e.directory) + " disagree on the type";
      return false;
    }
    e.paramPointer = toInt(field(dRecords[i], 1));
    e.matrix = toInt(field(dRecords[i], 6));
    e.paramLines = toInt(field(dRecords[i + 1], 3));
    if (e.paramPointer != nextPointer || e.paramLines < 1 ||
        e.paramPointer + e.paramLines - 1 > static_cast<int>(pRecords.size())) {
      *error = "entity " + std::to_string(e.directory) + " points to P " + std::to_string(e.paramPointer) +
               " (+" + std::to_string(e.paramLines) + "), expected " + std::to_string(nextPointer);
      return false;
    }
    nextPointer += e.paramLines;
    for (int k = 0; k < e.paramLines; ++k) {
      const std::string& p = pRecords[e.paramPointer - 1 + k];
      if (toInt(p.substr(64, 8).find_first_not_of(' ') == std::string::npos ? "" : p.substr(64, 8).substr(p.substr(64, 8).find_first_not_of(' '))) != e.directory) {
        *error = "P record " + p.substr(73) + " does not name entity " + std::to_string(e.directory);
        return false;
      }
      e.params += p.substr(0, 64);
    }
    while (!e.params.empty() && e.params.back() == ' ') e.params.pop_back();
    if (e.params.rfind(std::to_string(e.type) + ",", 0) != 0) {
      *error = "parameters of entity " + std::to_string(e.directory) + " do not start with its type";
      return false;
    }
    if (!SplitIgesParams(e.params, &e.fields, error)) {
      *error = "entity " + std::to_string(e.directory) + ": " + *error;
      return false;
    }
    file->entities.push_back(e);
  }
  if (nextPointer - 1 != static_cast<int>(pRecords.size())) {
    *error = "P records not covered by the entities";
    return false;
  }
  for (const auto& e : file->entities) byDirectory[e.directory] = &e;
  auto resolves = [&](int d, int type) {
    auto it = byDirectory.find(d);
    return it != byDirectory.end() && (type == 0 || it->second->type == type);
  };
  for (const auto& e : file->entities) {
    if (e.type == 308) {
      int m = toInt(e.fields.at(3));
      if (static_cast<int>(e.fields.size()) != 4 + m) {
        *error = "308 member count disagrees";
        return false;
      }
      for (int k = 0; k < m; ++k)
        if (!resolves(toInt(e.fields[4 + k]), 0)) {
          *error = "308 member " + e.fields[4 + k] + " does not resolve";
          return false;
        }
    }
    if (e.type == 408 && !resolves(toInt(e.fields.at(1)), 308)) {
      *error = "408 subfigure " + e.fields[1] + " does not resolve";
      return false;
    }
    if (e.matrix != 0 && e.type == 408 && !resolves(e.matrix, 124)) {
      *error = "408 matrix " + std::to_string(e.matrix) + " does not resolve";
      return false;
    }
  }
  return true;
}

}  // namespace qir8::graphics::testing
