// Field references: which fields each model has, the page a field is edited
// on, and a readable form for test failures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/field_ref.h"
#include "model/preset.h"

namespace norvia {
namespace {

// Checks references to preset fields, made of a page, a channel, a field and an index. One table
// asks model_has_field whether a given model has the referenced field; the other tests cover the
// page that ref_to and page_of choose and the text form. That text form also labels the table rows
// when a check fails, so the tests of printing and of lookup support each other.
struct has_case {
  const char* name;
  int type;
  field_ref ref;
  bool has;
};

// Prints the reference after the name, so a failing row shows which field was asked for.
void PrintTo(const has_case& c, std::ostream* os) { *os << c.name << " (" << c.ref << ')'; }

class ModelHasField : public ::testing::TestWithParam<has_case> {};

TEST_P(ModelHasField, AsTheModelsPagesShowIt) {
  const has_case& c = GetParam();
  EXPECT_EQ(model_has_field(c.type, c.ref), c.has);
}

// ref_to takes the field, then the channel, then an index whose meaning depends on the field.
// Bands count from 0, so index 7 is band 8 and index 8 is refused; for shelves 0 is low and 1 is
// high. For a lock the index is a flag value and must be exactly one flag: two combined, or 0, are
// refused. A page reference uses its channel as the tab, so tab 2 is beyond a model with two
// channels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelHasField,
    ::testing::Values(
        has_case{"rk856_fourth_channel", kRK856, ref_to(field_id::gain, 3), true},
        has_case{"rk614_has_two_channels", kRK614, ref_to(field_id::gain, 2), false},
        has_case{"channel_field_needs_a_channel", kRK856, ref_to(field_id::delay), false},
        has_case{"negative_channel", kRK856, ref_to(field_id::delay, -2), false},
        has_case{"rk_band_8", kRK856, ref_to(field_id::band_gain, 0, 7), true},
        has_case{"rk_no_band_9", kRK856, ref_to(field_id::band_gain, 0, 8), false},
        has_case{"rk_no_negative_band", kRK856, ref_to(field_id::band_freq, 0, -1), false},
        has_case{"qsb_band_2", kQSB61, ref_to(field_id::band_q, 1, 1), true},
        has_case{"qsb_no_band_3", kQSB61, ref_to(field_id::band_q, 1, 2), false},
        has_case{"rk_low_shelf", kRK614, ref_to(field_id::shelf_freq, 1, 0), true},
        has_case{"qsb_no_low_shelf", kQSB61, ref_to(field_id::shelf_freq, 1, 0), false},
        has_case{"qsb_high_shelf", kQSB61, ref_to(field_id::shelf_gain, 0, 1), true},
        has_case{"no_third_shelf", kRK856, ref_to(field_id::shelf_gain, 0, 2), false},
        has_case{"qsb_sub_no_high_pass", kQSB61, ref_to(field_id::hp_freq, 0), false},
        has_case{"qsb_out_a_high_pass", kQSB61, ref_to(field_id::hp_type, 1), true},
        has_case{"qsb_sub_low_pass", kQSB61, ref_to(field_id::lp_freq, 0), true},
        has_case{"qsb_no_system_delay", kQSB61, ref_to(field_id::system_delay, 0), false},
        has_case{"rk_system_delay", kRK856, ref_to(field_id::system_delay, 0), true},
        has_case{"qsb_no_limiter_gain", kQSB61, ref_to(field_id::limiter_gain, 0), false},
        has_case{"qsb_no_mute", kQSB61, ref_to(field_id::mute, 0), false},
        has_case{"qsb_no_groups", kQSB61, ref_to(field_id::level_group, 0), false},
        has_case{"rk_mute_group", kRK614, ref_to(field_id::mute_group, 1), true},
        has_case{"rk_lock_flag", kRK856, ref_to(field_id::lock, -1, kLockPeq), true},
        has_case{"lock_index_is_one_flag", kRK856, ref_to(field_id::lock, -1, kLockPeq | kLockDelay), false},
        has_case{"lock_index_zero", kRK856, ref_to(field_id::lock, -1, 0), false},
        has_case{"qsb_no_locks", kQSB61, ref_to(field_id::lock, -1, kLockPeq), false},
        has_case{"qsb_potmode", kQSB61, ref_to(field_id::potmode), true},
        has_case{"qsb_poti_active_of_a_channel", kQSB61, ref_to(field_id::potmode, 2), true},
        has_case{"rk_no_potmode", kRK856, ref_to(field_id::potmode), false},
        has_case{"qsb_dynamic_eq", kQSB61, ref_to(field_id::dyn_ratio), true},
        has_case{"rk_no_dynamic_eq", kRK856, ref_to(field_id::dyn_attack), false},
        has_case{"preset_name_everywhere", kQSB61, ref_to(field_id::preset_name), true},
        has_case{"page_only", kRK614, page_ref(field_page::delay), true},
        has_case{"page_and_tab", kRK614, page_ref(field_page::peq, 1), true},
        has_case{"page_and_tab_beyond_the_model", kRK614, page_ref(field_page::peq, 2), false},
        has_case{"unknown_model", 5, ref_to(field_id::gain, 0), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ref_to fills in the page from the field alone; the caller gives only the channel and the index.
TEST(FieldRef, NamesItsFieldsOwnPageAndTheSubTabForTheDynamicEq) {
  // The extra parentheses around the braced value are needed, since the preprocessor would
  // otherwise split it at its commas into more macro arguments.
  EXPECT_EQ(ref_to(field_id::band_gain, 2, 5),
            (field_ref{field_page::peq, 2, field_id::band_gain, 5}));
  EXPECT_EQ(ref_to(field_id::route, 1).page, field_page::routing);
  EXPECT_EQ(ref_to(field_id::system_delay, 1).page, field_page::delay);
  EXPECT_EQ(ref_to(field_id::limiter_release, 0).page, field_page::limiter);
  EXPECT_EQ(ref_to(field_id::preset_name).page, field_page::create_preset);
  // The dynamic EQ sits on the Sub channel's tab whatever the caller says.
  EXPECT_EQ(ref_to(field_id::dyn_threshold, 2), (field_ref{field_page::peq, 0, field_id::dyn_threshold, 0}));
  // A reference may name another page that shows the field too.
  field_ref twin = ref_to(field_id::potmode, 1);
  twin.page = field_page::limiter;
  EXPECT_EQ(page_of(twin), field_page::limiter);
  twin.page = field_page::none;
  EXPECT_EQ(page_of(twin), field_page::channel_setup);
  // The dynamic EQ exists once per preset, so it doesn't count as a channel field even though its
  // reference carries channel 0.
  EXPECT_FALSE(is_channel_field(field_id::dyn_ratio));
  EXPECT_TRUE(is_channel_field(field_id::channel_name));
}

// The form is page, field, then "ch" and the channel, then the index in brackets. A negative
// channel is left out, as in the lock line. An index of 0 is printed for a band but not for a
// delay, which has no index.
TEST(FieldRef, PrintsReadably) {
  const auto text = [](const field_ref& ref) {
    std::ostringstream os;
    os << ref;
    return os.str();
  };
  EXPECT_EQ(text(ref_to(field_id::band_gain, 1, 0)), "peq band_gain ch 1 [0]");
  EXPECT_EQ(text(ref_to(field_id::delay, 3)), "delay delay ch 3");
  EXPECT_EQ(text(ref_to(field_id::lock, -1, kLockXover)), "create_preset lock [4]");
  // A reference to a page alone still prints "none" in place of the field, so the second word is
  // always the field.
  EXPECT_EQ(text(page_ref(field_page::crossover, 2)), "crossover none ch 2");
  EXPECT_EQ(text(field_ref{}), "none none");
}

}  // namespace
}  // namespace norvia
