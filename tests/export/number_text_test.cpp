// The export's integers against std::to_chars, whose text they must match byte for byte.
#include "export/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace csvexport {
namespace {

TEST(NumberText, EveryTwoByteIntegerAsToChars) {
  for (int v = -32768; v <= 32767; ++v) {
    char fast[8], library[8];
    const std::string a(fast, PutInt(fast, v));
    const std::string b(library, std::to_chars(library, library + sizeof library, v).ptr);
    ASSERT_EQ(a, b) << v;
  }
}

}  // namespace
}  // namespace csvexport
