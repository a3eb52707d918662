/*
 * Pins the values of the built-in default presets and checks the small helpers around a preset
 * record: the reset to a model's default, the two group numbers of a channel, and the lookups by
 * model name or code. The expected numbers are written out rather than computed, so a changed
 * default shows up as a failure. The tests share no state and can run in any order. Loops over
 * channels or models name the current one in a failure through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/preset.h"

namespace norvia {
namespace {

// Takes nine characters by count, so the padding spaces belong to the result and the expected
// names must carry them too.
std::string name_of(const channel_block& c) { return std::string(c.name, 9); }

TEST(DefaultRecords, HeaderAndTail) {
  for (const preset_record* r : {&preset_def, &preset_def2, &preset_defqsb61}) {
    EXPECT_STREQ(r->name, "Preset");
    EXPECT_STREQ(r->text2, "programmed");
    EXPECT_EQ(r->potmode, 7);
    EXPECT_EQ(r->mute, 0);
    EXPECT_EQ(r->lock, 0);
    EXPECT_EQ(r->reserved, 0);
  }
  EXPECT_EQ(preset_def.dyn_ratio, 0);
  EXPECT_EQ(preset_defqsb61.dyn_attack, 7);
  EXPECT_EQ(preset_defqsb61.dyn_release, 30);
  EXPECT_EQ(preset_defqsb61.dyn_threshold, -15);
  EXPECT_EQ(preset_defqsb61.dyn_ratio, kDynEqOff);
}

TEST(DefaultRecords, AmplifierChannels) {
  const char* names[] = {"Out A    ", "Out B    ", "Out C    ", "Out D    "};
  // Frequencies are in Hz. The Q of 7 expected for these bands means 0.7, as Q is held in tenths.
  const std::uint16_t peq[] = {50, 100, 300, 600, 1000, 3000, 8000, 12000};
  for (int ch = 0; ch < kChannels; ++ch) {
    SCOPED_TRACE(ch);
    const channel_block& c = preset_def.channel[ch];
    EXPECT_EQ(name_of(c), names[ch]);
    EXPECT_EQ(c.name[9], '\0');
    EXPECT_EQ(name_of(preset_def2.channel[ch]), "Default  ");
    EXPECT_EQ(c.route, ch);
    EXPECT_EQ(c.xo[0].type, 1);
    EXPECT_EQ(c.xo[0].freq[0], 35);
    EXPECT_EQ(c.xo[0].freq[1], 35);
    EXPECT_EQ(c.xo[0].q[0], 12);
    EXPECT_EQ(c.xo[0].q[1], 7);
    EXPECT_EQ(c.xo[1].type, 0);
    EXPECT_EQ(c.xo[1].freq[0], 120);
    EXPECT_EQ(c.xo[1].q[0], 7);
    for (int b = 0; b < kPeqBands; ++b) {
      EXPECT_EQ(c.peq[b].freq, peq[b]);
      EXPECT_EQ(c.peq[b].q, 7);
      EXPECT_EQ(c.peq[b].gain, 0);
    }
    EXPECT_EQ(c.shelf[0].freq, 200);
    EXPECT_EQ(c.shelf[1].freq, 4000);
    EXPECT_EQ(c.lim_attack, 1);
    EXPECT_EQ(c.lim_release, 10);
    EXPECT_EQ(c.lim_threshold, 0);
    EXPECT_EQ(c.delay, 0);
    // Apart from the names the speaker default is the same record.
    channel_block renamed = preset_def2.channel[ch];
    // With the name copied over, memcmp covers the remaining bytes of the block, including fields
    // this test does not name. A default changed in one record but not in the other fails here.
    std::memcpy(renamed.name, c.name, sizeof renamed.name);
    EXPECT_EQ(std::memcmp(&renamed, &c, sizeof c), 0);
  }
}

TEST(DefaultRecords, BassSystemChannels) {
  struct row {
    const char* name;
    int route, hp_type, hp_freq, lp_type, lp_freq, peq3, shelf1;
  };
  const row rows[] = {
      {"Bass     ", 2, 0, 50, 2, 120, 500, 500},
      {"Out A    ", 0, 2, 120, 0, 1000, 1000, 1000},
      {"Out B    ", 1, 2, 120, 0, 1000, 1000, 1000},
      {"Not Avail", 0, 1, 35, 0, 120, 300, 1000},
  };
  // The loop covers the record's four blocks although the QSB61 has three channels; the spare one
  // is named "Not Avail".
  for (int ch = 0; ch < kChannels; ++ch) {
    SCOPED_TRACE(ch);
    const channel_block& c = preset_defqsb61.channel[ch];
    EXPECT_EQ(name_of(c), rows[ch].name);
    EXPECT_EQ(c.route, rows[ch].route);
    EXPECT_EQ(c.xo[0].type, rows[ch].hp_type);
    EXPECT_EQ(c.xo[0].freq[1], rows[ch].hp_freq);
    EXPECT_EQ(c.xo[0].q[0], 12);
    EXPECT_EQ(c.xo[1].type, rows[ch].lp_type);
    EXPECT_EQ(c.xo[1].freq[0], rows[ch].lp_freq);
    EXPECT_EQ(c.peq[2].freq, rows[ch].peq3);
    EXPECT_EQ(c.shelf[0].freq, rows[ch].shelf1);
    EXPECT_EQ(c.shelf[1].freq, 4000);
  }
}

TEST(NewPreset, ResetsWholeRecordToModelDefault) {
  for (int type : {kRK614, kQSB61, kRK856}) {
    SCOPED_TRACE(type);
    preset_record record;
    // The fill pattern differs from the defaults, so a field the reset skipped would keep it and
    // break the comparison.
    std::memset(&record, 0x5A, sizeof record);
    new_default_record(record, type);
    EXPECT_EQ(record, type == kQSB61 ? preset_defqsb61 : preset_def);
  }
  // The RK614 starts from the four-channel record; its unused blocks keep their names.
  preset_record record{};
  new_default_record(record, kRK614);
  EXPECT_EQ(name_of(record.channel[2]), "Out C    ");
}

TEST(PresetRecord, GroupNibblesAreIndependent) {
  channel_block c{};
  // 5 and 9 have different bits set, and 15 is the largest value four bits can hold. A setter that
  // spilled into the other group's bits would change the value read back.
  set_level_group(c, 5);
  set_mute_group(c, 9);
  EXPECT_EQ(level_group(c), 5);
  EXPECT_EQ(mute_group(c), 9);
  set_level_group(c, 15);
  EXPECT_EQ(mute_group(c), 9);
  set_mute_group(c, 0);
  EXPECT_EQ(level_group(c), 15);
}

TEST(Models, NamesAndFileAttributes) {
  // The lookup ignores case. An unknown or empty name gives 0, and an unknown code gives a null
  // name.
  EXPECT_EQ(model_from_name("rk856"), kRK856);
  EXPECT_EQ(model_from_name("Qsb61"), kQSB61);
  EXPECT_EQ(model_from_name("RK614"), kRK614);
  EXPECT_EQ(model_from_name("RK999"), 0);
  EXPECT_EQ(model_from_name(""), 0);
  // The RK614 shares the RK856 stylesheet and has none of its own name.
  EXPECT_STREQ(model_stylesheet(kRK614), "RK856.xsl");
  EXPECT_STREQ(model_stylesheet(kQSB61), "QSB61.xsl");
  EXPECT_EQ(model_file_version(kRK856), 4);
  EXPECT_EQ(model_file_version(kQSB61), 2);
  EXPECT_EQ(model_name(5), nullptr);
}

// Every per-channel loop runs over channel_count(model): a code no model has
// never takes it past the record's four channel blocks.
TEST(Models, ChannelCountStaysWithinTheRecord) {
  const struct {
    // Zero and a negative code give no channels, while the unknown positive codes 5 and 255 give
    // the full kChannels, which still fits the record.
    int model, channels;
  } cases[] = {{kRK614, 2}, {kQSB61, 3}, {kRK856, 4}, {0, 0}, {-1, 0}, {5, kChannels}, {255, kChannels}};
  for (const auto& c : cases) EXPECT_EQ(channel_count(c.model), c.channels) << "model code " << c.model;
}

}  // namespace
}  // namespace norvia
