// Moving records between the current table and another table or a delimited text file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/progress.h"
#include "dbf/core/record_image.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"
#include "platform/file_io.h"
#include "platform/locks.h"

namespace qir8::dbf {

char FieldDelimiter = ',';
char QuoteChar = '"';
uint16_t MaxLineLength = 2048;

bool RemoveWordKeepCase(const std::string& word, std::string* text);

namespace {

// ---- Image field access ---------------------------------------------------------------------

uint8_t* ImageField(WorkArea& a, uint8_t n) {
  uint8_t* p = a.RecordImage + 1;
  for (uint8_t i = 1; i < n; ++i) p += ImageFieldRoom(a.Fields[i - 1]);
  return p;
}

std::string GetText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void SetText(uint8_t* p, const std::string& s, size_t capacity) {
  const size_t n = std::min(s.size(), capacity);
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}

long double GetReal(const uint8_t* p, const DbfFieldEntry& f) {
  if (f.Decimals > 0) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void SetReal(uint8_t* p, const DbfFieldEntry& f, long double v) {
  if (f.Decimals > 0) {
    const double d = static_cast<double>(v);
    std::memcpy(p, &d, 8);
  } else {
    const long double t = std::trunc(v);
    const int32_t i = !std::isfinite(t) ? 0 : t >= 2147483647.0L ? INT32_MAX : t <= -2147483648.0L ? INT32_MIN : static_cast<int32_t>(t);
    std::memcpy(p, &i, 4);
  }
}

int TypeClass(char t) {
  switch (t) {
    case 'C': return 1;
    case 'N':
    case 'F': return 2;
    case 'L': return 3;
    case 'D': return 4;
    case 'M': return 5;
    default: return 0;
  }
}

void ConvertField(WorkArea& dst, uint8_t d, WorkArea& src, uint8_t s, uint8_t srcArea) {
  const DbfFieldEntry& df = dst.Fields[d - 1];
  const DbfFieldEntry& sf = src.Fields[s - 1];
  uint8_t* dp = ImageField(dst, d);
  const uint8_t* sp = ImageField(src, s);
  const int dc = TypeClass(df.Type), sc = TypeClass(sf.Type);
  if (dc == 1) {
    std::string text;
    if (sc == 1) text = GetText(sp);
    else if (sc == 2) {
      char buf[320];
      const long double v = GetReal(sp, sf);
      if (sf.Decimals > 0) std::snprintf(buf, sizeof buf, "%*.*Lf", df.Length, sf.Decimals, v);
      else std::snprintf(buf, sizeof buf, "%*lld", df.Length, static_cast<long long>(v));
      text = buf;
      if (text.size() > df.Length || !std::isfinite(v)) text = std::string(df.Length, '*');
    } else if (sc == 3) text = sp[0] ? "T" : "F";
    else if (sc == 4) {
      text = GetText(sp);
      if (df.Length < text.size() && text.size() >= 10) {
        if (TzDateType == 1) text.erase(0, 2);
        else text.erase(6, 2);
      }
    } else return;
    SetText(dp, text.substr(0, df.Length), df.Length);
  } else if (dc == 2) {
    if (sc == 1) {
      const std::string t = GetText(sp);
      SetReal(dp, df, df.Decimals > 0 ? CleanStrToFloat(t) : static_cast<long double>(CleanStrToInt(t)));
    } else if (sc == 2) {
      SetReal(dp, df, GetReal(sp, sf));
    }
  } else if (dc == 3) {
    dp[0] = sc == 3 ? sp[0] : 0;
  } else if (dc == 4) {
    if (sc == 1) {
      std::string t = GetText(sp);
      if (ValidDate(&t)) SetText(dp, t, ImageFieldRoom(df) - 1u);
    } else if (sc == 4) {
      SetText(dp, GetText(sp), ImageFieldRoom(df) - 1u);
    }
  } else if (dc == 5) {
    int32_t ref = 0;
    if (sc == 1 && MemoHooks.AddMemo) ref = MemoHooks.AddMemo(AllTrim(GetText(sp)));
    else if (sc == 5 && MemoHooks.CopyMemo) {
      int32_t sref;
      std::memcpy(&sref, sp, 4);
      if (sref != 0) ref = MemoHooks.CopyMemo(srcArea, sref);
    } else return;
    std::memcpy(dp, &ref, 4);
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// ---- Delimited text -------------------------------------------------------------------------

std::string NextToken(const std::string& line, size_t* pos) {
  size_t i = *pos;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string token;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (QuoteChar != 0 && c == QuoteChar) {
      quoted = !quoted;
      continue;
    }
    if (!quoted && c == FieldDelimiter) {
      ++i;
      break;
    }
    if (token.size() < 255) token += c;
  }
  *pos = i;
  return token;
}

}  // namespace

void AppendFrom(const std::string& commandIn, const std::function<bool()>& condition) {
  TzLastError = 0;
  const std::string tag = "[AppendFrom(" + commandIn + ")]";
  if (Current() == nullptr) {
    SetTzError(215, tag);
    return;
  }
  const uint8_t dest = CurrentArea;
  std::string command = commandIn + " ";
  bool isVirtual = false;
  for (const char* word : {" VIRTUAL FILE", " LINKED LIST", " VIRTUAL", " LINKED"}) {
    if (RemoveWordKeepCase(word, &command)) {
      isVirtual = true;
      break;
    }
  }
  command = AllTrim(command);
  if (!isVirtual) command = FindFileNoCase(DefaultExtension(TzExpandFileName(command), "DBF"));
  uint8_t source = 0;
  for (uint8_t i = 1; i <= 33; ++i)
    if (WorkAreas[i] && WorkAreas[i]->FileName == command) source = i;
  if (isVirtual && source == 0) {
    SetTzError(215, "Virtual file must be open. " + tag);
    return;
  }
  if (!isVirtual && source == 0 && !TzFileExists(command)) {
    SetTzError(2, tag);
    return;
  }
  if (source == dest || (!isVirtual && SameFile(command, WorkAreas[dest]->FileName))) {
    SetTzError(214, "Attempting to append file to itself. " + tag);
    return;
  }
  WorkArea& d = *WorkAreas[dest];
  if (d.HasMemo && MemoHooks.AddMemo == nullptr) {
    SetTzError(220, "Memo unit MEMO.TPU not linked into program. " + tag);
    return;
  }
  bool openedHere = false;
  std::function<bool()> cond = condition;
  if (source == 0) {
    cond = nullptr;
    CurrentArea = 35;
    USE(command + " ALIAS *FROMFILE");
    if (TzLastError != 0 || !WorkAreas[35]) {
      const uint16_t code = TzLastError;
      CurrentArea = dest;
      TzLastError = code;
      return;
    }
    source = 35;
    openedHere = true;
  }
  WorkArea& s = *WorkAreas[source];
  std::vector<uint8_t> map(d.NumFields + 1, 0);
  bool any = false;
  for (uint8_t i = 1; i <= d.NumFields; ++i)
    for (uint8_t j = 1; j <= s.NumFields; ++j)
      if (d.Fields[i - 1].Name == s.Fields[j - 1].Name) {
        map[i] = j;
        any = true;
      }
  bool same = d.NumFields == s.NumFields;
  for (uint8_t i = 0; same && i < d.NumFields; ++i) {
    const DbfFieldEntry& x = d.Fields[i];
    const DbfFieldEntry& y = s.Fields[i];
    same = x.Name == y.Name && x.Type == y.Type && x.Length == y.Length && x.Decimals == y.Decimals;
  }
  const int structure = same ? (d.HasMemo ? 1 : 0) : 2;
  uint16_t appendError = 0;
  CurrentArea = source;
  if (any) {
    // Records the source gains while we append (itself, through another opening) are not chased.
    int32_t limit = RecCount();
    if (IsWhileOn() || cond) SKIP(0);
    else GoTop();
    while (limit > 0 && !dEOF() && (!cond || cond())) {
      CurrentArea = dest;
      if (structure == 0 || structure == 1) {
        std::memcpy(d.RecordImage, s.RecordImage, std::min(d.RecordImageSize, s.RecordImageSize));
        if (structure == 1)
          for (uint8_t i = 1; i <= d.NumFields; ++i)
            if (d.Fields[i - 1].Type == 'M') ConvertField(d, i, s, i, source);
      } else {
        ClearRecord();
        d.RecordImage[0] = s.RecordImage[0];
        for (uint8_t i = 1; i <= d.NumFields; ++i)
          if (map[i] != 0) ConvertField(d, i, s, map[i], source);
      }
      Append();
      CurrentArea = source;
      if (TzLastError != 0) {
        appendError = TzLastError;
        break;
      }
      --limit;
      SKIP(1);
    }
  }
  if (openedHere) {
    CurrentArea = 35;
    USE("");
  }
  CurrentArea = dest;
  TzLastError = appendError;
}

int32_t AppendDelimitedText(const std::string& nameIn, bool showProgress) {
  if (NoTableInUse("AppendDelimitedText")) return 0;
  const std::string name = FindFileNoCase(DefaultExtension(nameIn, "TXT"));
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return 0;
  std::string data;
  char buf[65520];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) data.append(buf, got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    SetTzError(100, "Error reading " + name + " [AppendDelimitedText]");
    return 0;
  }
  const size_t eof = data.find('\x1A');
  if (eof != std::string::npos) data.resize(eof);
  std::unique_ptr<TTzProgress100> progress;
  size_t step = 1, total = 0, passed = 0;
  if (showProgress) {
    progress = std::make_unique<TTzProgress100>("Appending...");
    step = data.size() <= 100 ? 1 : data.size() / 100;
  }
  // Stored numbers are written with "." whatever the national setting.
  const char decimal = TzDecimalChar;
  TzDecimalChar = '.';
  int32_t count = 0;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = pos;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    std::string line = data.substr(pos, std::min<size_t>(end - pos, MaxLineLength));
    size_t next = end;
    if (next < data.size()) {
      if (data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n') next += 2;
      else ++next;
    }
    total += next - pos;
    pos = next;
    if (progress) {
      while (total / step > passed) {
        progress->Advance();
        ++passed;
      }
    }
    if (line.empty()) continue;
    ClearRecord();
    WorkArea& a = *Current();
    size_t lp = 0;
    for (uint8_t i = 1; i <= a.NumFields && lp < line.size(); ++i) {
      const DbfFieldEntry& f = a.Fields[i - 1];
      if (std::strchr("CDFLN", f.Type) == nullptr) continue;
      const std::string token = NextToken(line, &lp);
      uint8_t* p = ImageField(a, i);
      switch (f.Type) {
        case 'C': SetText(p, token, f.Length); break;
        case 'D':
          SetText(p, (AllDigits(token) ? StampToDate(token) : token).substr(0, 10),
                  ImageFieldRoom(f) - 1u);
          break;
        case 'F':
        case 'N':
          SetReal(p, f, f.Decimals > 0 ? CleanStrToFloat(token)
                                       : static_cast<long double>(CleanStrToInt(token)));
          break;
        case 'L': p[0] = !token.empty() && std::strchr("TYty", token[0]) != nullptr; break;
        default: break;
      }
    }
    Append();
    if (TzLastError != 0) break;
    ++count;
  }
  TzDecimalChar = decimal;
  return count;
}

int32_t CopyDelimitedText(const std::string& nameIn, bool header) {
  if (NoTableInUse("CopyDelimitedText")) return 0;
  WorkArea& a = *Current();
  if (a.IsVirtual) return 0;
  const std::string name = DefaultExtension(nameIn, "TXT");
  std::string out;
  auto quote = [](const std::string& s) {
    return QuoteChar ? std::string(1, QuoteChar) + s + std::string(1, QuoteChar) : s;
  };
  if (header) {
    bool written = false;
    for (const DbfFieldEntry& f : a.Fields) {
      if (std::strchr("CDFLN", f.Type) == nullptr) continue;
      if (written) out += FieldDelimiter;
      out += quote(TzTrimRight(f.Name));
      written = true;
    }
    out += "\r\n";
  }
  int32_t count = 0;
  GoTop();
  while (!dEOF()) {
    bool previousWritten = false;
    for (const DbfFieldEntry& f : a.Fields) {
      if (previousWritten) out += FieldDelimiter;
      const std::string stored(reinterpret_cast<const char*>(a.RecBuf + f.Offset), f.Length);
      previousWritten = true;
      switch (f.Type) {
        case 'C': out += quote(TzTrimRight(stored)); break;
        case 'D': out += TzTrimRight(stored); break;
        case 'F':
        case 'N': out += TzTrimLeft(stored); break;
        case 'L': out += stored.substr(0, 1); break;
        default: previousWritten = false; break;
      }
    }
    out += "\r\n";
    ++count;
    SKIP(1);
    if (TzLastError != 0) break;
  }
  out += '\x1A';
  // Written beside the target, flushed to the disk and renamed when complete.
  const std::string path = FindFileNoCase(name);
  const std::string temp = path + ".tmp$";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && platform::WriteAll(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
  if (ok) ok = platform::SyncFile(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok) ok = platform::RenameFile(temp, path) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    SetTzError(101, "Error writing " + name + " [CopyDelimitedText]");
    return 0;
  }
  return count;
}

int32_t CopyDelimitedText(const std::string& name) { return CopyDelimitedText(name, false); }

}  // namespace qir8::dbf
