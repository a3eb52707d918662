// "Import EQ..." on the Parametric EQ page: the real chooser and preview in
// the main loop, Apply and Cancel, the locks, and the preview's curves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/nvp.h"
#include "filters/eq_import.h"
#include "filters/eq_parse.h"
#include "pages/channel_setup_page.h"
#include "pages/eq_import_dialog.h"
#include "ui/edits.h"
#include "peq_fixture.h"

namespace norvia::peq_test {
namespace {

const char* const kFilterList =
    "Filter Settings file\n"
    "\n"
    "Equaliser: Generic\n"
    "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\n"
    "Filter  2: ON  PK       Fc  250.0 Hz  Gain   2.5 dB  Q  1.41\n"
    "Filter  3: ON  HS       Fc 6000.0 Hz  Gain  -3.0 dB\n"
    "Filter  4: ON  HP       Fc   30.0 Hz\n"
    "Preamp: -4 dB\n";

class EqImportPage : public PeqTest {
 protected:
  // The name is fixed, so a second call in the same folder replaces the first file.
  std::string eq_file(const std::string& text) {
    const std::string p = path("measured.txt");
    test::write_file(p, text);
    return p;
  }

  // What the core makes of the file for the record as it is now.
  eq_import_result expected(int ch, const std::string& text, double rate = 0) {
    return norvia::import_eq(document().record(), document().type, ch, parse_eq_text(text), rate);
  }

  // Clicks channel ch's "Import EQ..." with no dialog runner: the chooser
  // and the preview run their own modal loops, and a timer acts in them as
  // a person would: it picks `file` in the chooser, then calls `in_preview`
  // on the mapped preview until it returns the response to click.
  // True when both dialogs were answered.
  bool import_through_dialogs(int ch, const std::string& file,
                              const std::function<int(EqImportDialog&)>& in_preview);
};

// Clicks the button that answers `response`, as a user does.
void click(Gtk::Dialog& dialog, int response);

template <typename Kind>
Kind* open_dialog();

// Clicks the button that answers `response`, as a user does.
void click(Gtk::Dialog& dialog, int response) {
  // The ASSERT lines leave only this helper, not the caller; the timer callback goes on to its
  // next step even if the button was missing.
  Gtk::Widget* button = dialog.get_widget_for_response(response);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->get_sensitive());
  dynamic_cast<Gtk::Button&>(*button).clicked();
}

// The modal dialog of `Kind` open right now, if any.
template <typename Kind>
Kind* open_dialog() {
  // A dialog object can exist while hidden, so visibility decides as well as the type. The first
  // match wins.
  for (Gtk::Window* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Kind*>(w); d != nullptr && d->get_visible()) return d;
  return nullptr;
}

bool EqImportPage::import_through_dialogs(int ch, const std::string& file,
                                          const std::function<int(EqImportDialog&)>& in_preview) {
  test::stop_answering_dialogs();
  int step = 0;
  bool chose = false;
  sigc::connection driver = Glib::signal_timeout().connect(
      [&] {
        if (step == 0) {
          auto* chooser = open_dialog<Gtk::FileChooserDialog>();
          if (chooser == nullptr) return true;
          EXPECT_EQ(chooser->get_title(), "Import EQ");
          if (!chose) {
            chooser->set_filename(file);
            chose = true;
          }
          if (chooser->get_filename() != file) return true;  // the chooser takes it in the loop
          click(*chooser, Gtk::RESPONSE_ACCEPT);
          step = 1;
          return true;
        }
        auto* preview = open_dialog<EqImportDialog>();
        if (preview == nullptr || !preview->get_mapped()) return true;
        const int response = in_preview(*preview);
        if (response == Gtk::RESPONSE_NONE) return true;
        click(*preview, response);
        step = 2;
        return false;
      },
      20);
  EXPECT_NE(page().button_import_eq[ch], nullptr);
  if (page().button_import_eq[ch] != nullptr) page().button_import_eq[ch]->clicked();
  driver.disconnect();
  test::pump();
  return step == 2;
}

TEST_F(EqImportPage, RealChooserAndPreviewApplyTheImportAndTheSavedFileHoldsIt) {
  open(kRK856, {}, true);
  page().notebook_peq->set_current_page(1);
  test::pump();
  const std::string eq = eq_file(kFilterList);
  const eq_import_result want = expected(1, kFilterList);
  const preset_record before = document().record();

  std::string report;
  ASSERT_TRUE(import_through_dialogs(1, eq, [&](EqImportDialog& preview) {
    report = preview.report().get_buffer()->get_text();
    EXPECT_NE(report.find("Filter 4 (line 7): HP 30 Hz -> left out"), std::string::npos) << report;
    return Gtk::RESPONSE_APPLY;
  })) << "the chooser and the preview were not both answered";

  // The channel holds the import, nothing else moved.
  EXPECT_EQ(std::memcmp(&document().record().channel[1], &want.record.channel[1], sizeof(channel_block)), 0);
  for (int ch : {0, 2, 3}) EXPECT_EQ(std::memcmp(&document().record().channel[ch], &before.channel[ch], sizeof(channel_block)), 0);
  // The page shows it.
  EXPECT_TRUE(page().eqonoff[8]->get_active());
  EXPECT_DOUBLE_EQ(page().peq_spin_freq[8]->get_value(), 63);
  EXPECT_DOUBLE_EQ(page().peq_spin_gain[8]->get_value(), -5.0);
  EXPECT_TRUE(page().eqonoff[9]->get_active());
  EXPECT_FALSE(page().eqonoff[10]->get_active());
  EXPECT_TRUE(page().hs_onoff[1]->get_active());
  EXPECT_FALSE(page().ls_onoff[1]->get_active());
  EXPECT_TRUE(main_window().is_enabled(main_command::save));

  // Save writes what the screen shows.
  save_file(0);
  test::pump();
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"show", document().file_name}, out, err), 0) << err.str();
  const nlohmann::json c = nlohmann::json::parse(out.str())["channels"][1];
  EXPECT_EQ(c["peq"][0]["freq"], page().peq_spin_freq[8]->get_value());
  EXPECT_EQ(c["peq"][0]["q"], std::lround(page().peq_spin_q[8]->get_value() * 10));
  EXPECT_EQ(c["peq"][0]["gain"], std::lround(page().peq_spin_gain[8]->get_value() * 10));
  EXPECT_EQ(c["peq"][2]["gain"], 0);
  EXPECT_EQ(c["shelf"][1]["gain"], std::lround(page().hs_spin_gain[1]->get_value() * 10));
  EXPECT_EQ(c["gain"], -40);
  // The preview named what was saved, section by section, and how far it
  // lies from the file over the whole audible band.
  char band[96];
  std::snprintf(band, sizeof band, "    PEQ 1: %d Hz, %+.1f dB, Q %.1f\n", c["peq"][0]["freq"].get<int>(),
                c["peq"][0]["gain"].get<int>() / 10.0, c["peq"][0]["q"].get<int>() / 10.0);
  EXPECT_NE(report.find(band), std::string::npos) << band << report;
  EXPECT_NE(report.find("    PEQ 3: off\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" Hz (20 Hz–20 kHz, all "), std::string::npos) << report;
  EXPECT_NE(report.find("\nRMS deviation: "), std::string::npos) << report;
}

// The preview opens on the rate the file names; choosing another rate in
// its combo imports anew, and Apply takes what the preview showed last.
TEST_F(EqImportPage, ThePreviewsRateChoiceIsWhatApplyTakes) {
  open(kRK856, {}, true);
  const char* text =
      "Sample rate: 44100 Hz\n"
      "Filter 1: ON PK Fc 15000 Hz Gain 6 dB Q 2\n"
      "Filter 2: ON PK Fc 200 Hz Gain -4 dB Q 1.5\n";
  const std::string eq = eq_file(text);
  const eq_import_result at44 = expected(0, text);
  const eq_import_result at96 = expected(0, text, 96000);
  ASSERT_NE(std::memcmp(&at44.record.channel[0], &at96.record.channel[0], sizeof(channel_block)), 0)
      << "the two rates must ask for different settings, or the test shows nothing";

  std::string first_rate, first_report, last_report, verdict;
  ASSERT_TRUE(import_through_dialogs(0, eq, [&](EqImportDialog& preview) {
    if (first_rate.empty()) {
      first_rate = preview.rate_choice().get_active_text();
      first_report = preview.report().get_buffer()->get_text();
      preview.rate_choice().set_active_text("96000 Hz");
      return Gtk::RESPONSE_NONE;  // look again on the next tick, as a person would
    }
    last_report = preview.report().get_buffer()->get_text();
    verdict = preview.verdict().get_text();
    return Gtk::RESPONSE_APPLY;
  }));
  EXPECT_EQ(first_rate, "44100 Hz");
  EXPECT_NE(first_report.find("Filters evaluated at 44100 Hz, the file's sample rate (line 1)."), std::string::npos)
      << first_report;
  EXPECT_NE(last_report.find("Filters evaluated at 96000 Hz, the chosen sample rate."), std::string::npos)
      << last_report;
  // Under the curves: the largest and the RMS deviation of what Apply takes.
  EXPECT_EQ(verdict.rfind("Largest deviation from the file's filters: ", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("\nRMS deviation: "), std::string::npos) << verdict;
  EXPECT_NE(last_report.find(verdict), std::string::npos) << "the verdict is the report's own end";
  EXPECT_EQ(std::memcmp(&document().record().channel[0], &at96.record.channel[0], sizeof(channel_block)), 0);

  save_file(0);
  test::pump();
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"show", document().file_name}, out, err), 0) << err.str();
  const nlohmann::json c = nlohmann::json::parse(out.str())["channels"][0];
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(c["peq"][b]["freq"], at96.record.channel[0].peq[b].freq) << b;
    EXPECT_EQ(c["peq"][b]["gain"], at96.record.channel[0].peq[b].gain) << b;
    EXPECT_EQ(c["peq"][b]["freq"], page().peq_spin_freq[eq_column_slot(0, b)]->get_value()) << b;
  }
}

// A file the channel can take nothing from, through the real chooser and
// preview: the preview names the channel as the editor does, reports no
// section as switched off and offers no Apply; its Cancel leaves the
// channel, and the saved file, as they were.
TEST_F(EqImportPage, NothingTakenNamesTheChannelAndSwitchesNothingOff) {
  open(kRK856, [](preset_record& r) {
    std::memcpy(r.channel[1].name, "Snare    ", 9);
    r.channel[1].peq[0] = peq_band{200, 14, -30, {0, 0}};
    r.channel[1].shelf[0].gain = 25;
  }, true);
  page().notebook_peq->set_current_page(1);
  test::pump();
  const std::string eq = eq_file("Filter 1: OFF PK Fc 100 Hz Gain -3 dB Q 1\nFilter 2: ON HP Fc 30 Hz\n");
  const preset_record before = document().record();

  std::string heading, report;
  bool apply_offered = true;
  ASSERT_TRUE(import_through_dialogs(1, eq, [&](EqImportDialog& preview) {
    heading = test::all_label_text(&preview);
    report = preview.report().get_buffer()->get_text();
    apply_offered = preview.apply_button()->get_sensitive();
    return Gtk::RESPONSE_CANCEL;
  })) << "the chooser and the preview were not both answered";

  EXPECT_NE(heading.find("Out B: Snare \u2013 measured.txt"), std::string::npos) << heading;
  EXPECT_EQ(heading.find("Channel 2"), std::string::npos) << heading;
  EXPECT_EQ(report.rfind("Out B (Snare) of the RK856: 0 of 2 entries taken", 0), 0u) << report;
  EXPECT_EQ(report.find("Switched off"), std::string::npos) << report;
  EXPECT_NE(report.find("Nothing could be imported."), std::string::npos) << report;
  EXPECT_FALSE(apply_offered);

  EXPECT_EQ(document().record(), before);
  EXPECT_TRUE(page().eqonoff[8]->get_active()) << "PEQ 1 of channel B stays on";
  EXPECT_TRUE(page().ls_onoff[1]->get_active()) << "its low shelf stays on";

  // The file saved now holds what the page shows.
  save_file(0);
  test::pump();
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"show", document().file_name}, out, err), 0) << err.str();
  const nlohmann::json c = nlohmann::json::parse(out.str())["channels"][1];
  EXPECT_EQ(c["peq"][0]["gain"], std::lround(page().peq_spin_gain[8]->get_value() * 10));
  EXPECT_EQ(c["peq"][0]["gain"], -30);
  EXPECT_EQ(c["shelf"][0]["gain"], std::lround(page().ls_spin_gain[1]->get_value() * 10));
  EXPECT_EQ(c["shelf"][0]["gain"], 25);
}

// The chooser of this page, answered through the seam with the real widget.
test::dialog_step choose_eq(const std::string& path) {
  // The path is captured by value because the step runs after this function has returned.
  return {"Import EQ", [path](Gtk::Dialog& dialog) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
            chooser.set_filename(path);
            // The chooser takes up a name in the main loop. Accepting before that could answer
            // without the file.
            EXPECT_TRUE(test::wait_for([&] { return chooser.get_filename() == path; }));
            return test::respond_like_modal_run(dialog, GTK_RESPONSE_ACCEPT);
          }};
}

TEST_F(EqImportPage, CancelInThePreviewChangesNothing) {
  open(kRK614, [](preset_record& r) { r.channel[0].peq[3].gain = 25; }, true);
  const preset_record before = document().record();
  test::dialog_script script({choose_eq(eq_file(kFilterList)), test::press("Import EQ", GTK_RESPONSE_CANCEL)});
  page().import_eq(0);
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(document().record(), before);
  EXPECT_FALSE(main_window().is_enabled(main_command::save));
  EXPECT_TRUE(page().eqonoff[3]->get_active());
}

// A FIFO chosen as EQ file is refused at once: the window never waits for a
// writer, the record stays, the error says so.
TEST_F(EqImportPage, AFifoIsRefusedWithoutBlocking) {
  open(kRK614, {}, true);
  const preset_record before = document().record();
  const std::string fifo = path("measured.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test::dialog_script script({choose_eq(fifo)});
  page().import_eq(0);
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(document().record(), before);
  ASSERT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_NE(test::find_label(test::error_dialogs()[0],
                             "The EQ file could not be read!\n" + fifo + ": cannot be opened: not a regular file"),
            nullptr)
      << test::all_label_text(test::error_dialogs()[0]);
  test::close_error_dialogs();
}

class EqImportModels : public EqImportPage, public ::testing::WithParamInterface<model_case> {};

TEST_F(EqImportPage, ApplyIsOneUndoStepAndLeavesTheLevelGroupAlone) {
  // Channels 1 and 2 in level group 1: the import sets channel 1's level only.
  open(kRK856, [](preset_record& r) {
    set_level_group(r.channel[0], 1);
    set_level_group(r.channel[1], 1);
    r.channel[1].gain = -20;
  }, true);
  edits().flush();
  const preset_record before = document().record();
  const std::size_t depth = edits().undo_depth();
  test::dialog_script script({choose_eq(eq_file(kFilterList)), test::press("Import EQ", GTK_RESPONSE_APPLY)});
  page().import_eq(0);
  test::pump();
  edits().flush();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(document().record().channel[0].gain, -40);
  EXPECT_EQ(document().record().channel[1].gain, -20) << "the group's other channel keeps its level";
  EXPECT_EQ(editor_window()->page<ChannelSetupPage>().spinner_gain[0]->get_value(), -4.0);
  EXPECT_EQ(edits().undo_depth(), depth + 1);
  ASSERT_TRUE(edits().undo());
  test::pump();
  EXPECT_EQ(document().record(), before);
  // The editor shows the state before the import again.
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_FALSE(page().eqonoff[0]->get_active());
  EXPECT_DOUBLE_EQ(editor_window()->page<ChannelSetupPage>().spinner_gain[0]->get_value(), 0.0);
  ASSERT_TRUE(edits().redo());
  test::pump();
  EXPECT_EQ(document().record().channel[0].gain, -40);
  EXPECT_TRUE(page().eqonoff[0]->get_active());
}

TEST_P(EqImportModels, ApplyThroughThePageGivesExactlyTheCoresChannel) {
  const int type = GetParam().type;
  // Every section on before, and on the QSB61 "Bass Dyn." on the Sub channel.
  open(type, [type](preset_record& r) {
    for (int ch = 0; ch < kChannels; ++ch) {
      for (peq_band& b : r.channel[ch].peq) b.gain = 20;
      r.channel[ch].shelf[0].gain = type == kQSB61 ? 0 : -20;
      r.channel[ch].shelf[1].gain = type == kQSB61 ? 0 : 15;
    }
    if (type == kQSB61) r.dyn_ratio = 6;
  });
  const std::string text =
      "Filter 1: ON PK Fc 45 Hz Gain -4 dB Q 5\n"
      "Filter 2: ON PK Fc 90 Hz Gain 3 dB Q 2\n"
      "Filter 3: ON PK Fc 300 Hz Gain -2 dB Q 3\n"
      "Filter 4: ON LS Fc 60 Hz Gain 3 dB\n"
      "Preamp: -2 dB\n";
  const eq_import_result want = expected(0, text);
  test::dialog_script script({choose_eq(eq_file(text)), test::press("Import EQ", GTK_RESPONSE_APPLY)});
  page().import_eq(0);
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(std::memcmp(&document().record().channel[0], &want.record.channel[0], sizeof(channel_block)), 0)
      << "have " << document().record() << "\nwant " << want.record;
  EXPECT_EQ(document().record().dyn_ratio, want.record.dyn_ratio);
  if (type == kQSB61) {
    EXPECT_FALSE(page().eqonoff[3]->get_active()) << "\"Bass Dyn.\" is switched off";
    EXPECT_TRUE(page().eqonoff[1]->get_active());
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EqImportModels, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock goes into the record before the page opens, and the text must appear in the error
// dialog.
struct refusal_case {
  const char* name;
  std::uint8_t lock;
  const char* text;
};

class EqImportRefused : public EqImportPage, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(EqImportRefused, WithTheUsualTextAndWithoutAChooser) {
  const refusal_case& c = GetParam();
  open(kRK856, [&c](preset_record& r) { r.lock = c.lock; });
  const preset_record before = document().record();
  EXPECT_FALSE(page().button_import_eq[0]->get_sensitive());
  test::dialog_script script({});  // any chooser would be a failure
  page().import_eq(0);
  test::pump();
  Gtk::Window* error = test::find_toplevel("Error!");
  ASSERT_NE(error, nullptr);
  EXPECT_NE(test::all_label_text(error).find(c.text), std::string::npos) << test::all_label_text(error);
  EXPECT_TRUE(test::respond_to("Error!", GTK_RESPONSE_OK));
  EXPECT_EQ(document().record(), before);
}

const refusal_case kRefusals[] = {
    {"LockPeq", kLockPeq, "The parametric EQ is locked (Lock PEQ)."},
    {"Factory", kLockFactory, "Factory Preset (not editable)"},
};
INSTANTIATE_TEST_SUITE_P(Locks, EqImportRefused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqImportPage, PreviewDrawsBothCurvesAndOffersApplyOnlyWithSomethingToTake) {
  open(kQSB61);
  // Two bells the Sub channel takes and a third, at 8 kHz, beyond the 500 Hz
  // its bands reach: the file's curve shows it, the channel's does not.
  const char* text =
      "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\n"
      "Filter 2: ON PK Fc 300 Hz Gain 2 dB Q 2\n"
      "Filter 3: ON PK Fc 8000 Hz Gain 10 dB Q 2\n";
  const eq_import_result r = expected(0, text);
  EqImportDialog preview(&editor_window()->window(), [&](double) { return expected(0, text); }, "/tmp/measured.txt");
  EXPECT_TRUE(preview.apply_button()->get_sensitive());
  Surface s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 846, 205);
  preview.draw_curves(Cairo::Context::create(s));
  s->flush();
  const int col = freq_to_column(8000);
  const int file_row = static_cast<int>(std::lround(102 - 8 * r.wanted_db[col]));
  const int channel_row = static_cast<int>(std::lround(102 - 8 * r.result_db[col]));
  ASSERT_GT(channel_row - file_row, 60);
  const pixel file = pixel_at(s, col, file_row);
  EXPECT_TRUE(file.b > 0.9 * 255 && file.g > 0.7 * 255 && file.r < 0.6 * 255) << describe(file);
  EXPECT_TRUE(is_yellow(pixel_at(s, col, channel_row))) << describe(pixel_at(s, col, channel_row));

  EqImportDialog empty(
      &editor_window()->window(), [&](double) { return expected(0, "Filter 1: OFF PK Fc 1000 Hz Gain 6 dB Q 1.4\n"); },
      "/tmp/off.txt");
  EXPECT_FALSE(empty.apply_button()->get_sensitive());
  const std::string report = empty.report().get_buffer()->get_text();
  EXPECT_NE(report.find("Nothing could be imported."), std::string::npos) << report;
}

}  // namespace
}  // namespace norvia::peq_test
