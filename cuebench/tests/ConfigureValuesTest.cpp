// Reading a stored voice: the number the text begins with picks the entry;
// anything that is no entry of the list selects nothing.
#include "cuebench/core/ConfigureValues.h"

#include <gtest/gtest.h>

namespace {

struct VoiceCase {
    const char* stored;
    int entry; // -1: no selection
};

TEST(VoiceEntryIndex, ReadsTheLeadingNumber)
{
    const VoiceCase cases[] = {
        {"38", 3},     {" \t38", 3}, {"38 Acoustic Snare", 3},
        {"&H26", 3},   {"38.5", 3},  {"39.5", 5},
        {"35", 0},     {"81", 46},   {"34", -1},
        {"82", -1},    {"0", -1},    {"", -1},
        {"snare", -1}, {"-38", -1},  {"99999", -1},
        {"1e9", -1},
    };
    for (const VoiceCase& c : cases) {
        const std::optional<int> entry = voiceEntryIndex(c.stored, kFirstVoiceNote, 47);
        EXPECT_EQ(entry.value_or(-1), c.entry) << '"' << c.stored << '"';
    }
}

TEST(VoiceEntries, CoverTheNotesOfTheList)
{
    ASSERT_EQ(voiceEntries().size(), 47);
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(voiceEntryIndex(voiceEntries()[i], kFirstVoiceNote, 47), i);
}

} // namespace
