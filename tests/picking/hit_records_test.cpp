// Reading OpenGL's hit records by their own name counts, and treating malformed or overflowed
// buffers as no hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectionPick.h"

namespace rvx::test {
namespace {

struct HitCase {
  std::string label;
  std::vector<GLuint> words;
  GLint hits;
  // Innermost name of each record; -1 for a record written with an empty name stack.
  std::vector<long> names;
};

TEST(HitRecords, AreReadByTheirOwnNameCounts) {
  const std::vector<HitCase> cases = {
      {"two_one_name_records", {1, 10, 20, 5, 1, 30, 40, 9}, 2, {5, 9}},
      {"deeper_stack_takes_innermost_name", {3, 1, 2, 7, 8, 9, 1, 3, 4, 11}, 2, {9, 11}},
      {"record_with_empty_stack_then_named", {0, 1, 2, 1, 3, 4, 6}, 2, {-1, 6}},
      {"zero_hits", {1, 10, 20, 5}, 0, {}},
      {"overflow_negative_count", {1, 10, 20, 5}, -1, {}},
      {"count_claims_more_records_than_words", {1, 10, 20, 5}, 2, {}},
      {"name_count_runs_past_buffer", {1, 10, 20, 5, 4, 30, 40, 9}, 2, {}},
      {"huge_name_count", {0xFFFFFFFFu, 10, 20, 5}, 1, {}},
  };
  for (const HitCase& c : cases) {
    const std::vector<HitRecord> records = ReadHitRecords(c.words.data(), c.words.size(), c.hits);
    std::vector<long> names;
    for (const HitRecord& r : records) names.push_back(r.named ? static_cast<long>(r.name) : -1);
    EXPECT_EQ(names, c.names) << c.label;
  }
}

TEST(HitRecords, KeepTheDepthRange) {
  const std::vector<GLuint> words = {1, 100, 200, 5, 1, 300, 400, 9};
  const std::vector<HitRecord> records = ReadHitRecords(words.data(), words.size(), 2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].minDepth, 300u);
  EXPECT_EQ(records[1].maxDepth, 400u);
}

}  // namespace
}  // namespace rvx::test
