// mkstrings IN OUT: turns a UTF-8 string file of the repo into the UTF-16LE
// file with a byte-order mark that the game reads.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/utf.h"

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage; 1 means a read, encoding or write failure.
  if (argc != 3) {
    fprintf(stderr, "usage: mkstrings IN.txt OUT.txt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "mkstrings: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Drop an input UTF-8 byte-order mark so it does not become a second U+FEFF after the FF FE mark
  // written below.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  WString wide = Utf8ToUtf16(text);
  // A U+FFFD in the result counts as a decoding error only if the input held no literal EF BF BD
  // of its own.
  if (wide.find(u'\uFFFD') != WString::npos && text.find("\xEF\xBF\xBD") == std::string::npos) {
    fprintf(stderr, "mkstrings: %s is not valid UTF-8\n", argv[1]);
    return 1;
  }
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : wide) {
    // Low byte first: U+00E9 is written as E9 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // Writing to a temporary file and renaming it replaces OUT only after the full output has
  // flushed.
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      fprintf(stderr, "mkstrings: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return std::rename(tmp.c_str(), argv[2]) == 0 ? 0 : 1;
}
