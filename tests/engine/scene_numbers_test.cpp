// Numbers in data files (scenes, sound recipes, settings, scripts): one reading for all, finite
// and whole-text only.
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/data_node.h"

namespace hw {
namespace {

struct NumberCase {
  const char* text;
  std::optional<double> value;  // none: refused
};

const NumberCase kNumbers[] = {
    {"12", 12},
    {"-0.5", -0.5},
    {"+3", 3},
    {".25", 0.25},
    {"1e-3", 0.001},
    {"2.", 2},
    {"", {}},
    {"+", {}},
    {"+-1", {}},
    {"++1", {}},
    {"nan", {}},
    {"inf", {}},
    {"-infinity", {}},
    {"1e999", {}},
    {"0x10", {}},
    {" 5", {}},
    {"5 ", {}},
    {"5px", {}},
    {"1,5", {}},
    {"--1", {}},
    // What C's strtod would take and a data file may not hold.
    {"-0x10", {}},
    {"0X1p3", {}},
    {"-\t5", {}},
    {"\n5", {}},
    {"1e-400", {}},
};

TEST(DataNumbers, FiniteWholeTextNumbersOnly) {
  for (const NumberCase& c : kNumbers) {
    double v = -1;
    bool ok = parseNumber(c.text, v);
    if (c.value) {
      EXPECT_TRUE(ok) << "'" << c.text << "'";
      EXPECT_DOUBLE_EQ(v, *c.value) << "'" << c.text << "'";
    } else {
      EXPECT_FALSE(ok) << "'" << c.text << "'";
      EXPECT_EQ(v, -1) << "'" << c.text << "' must leave the value alone";
    }
  }
}

}  // namespace
}  // namespace hw
