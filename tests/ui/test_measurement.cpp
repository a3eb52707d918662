// Measurements on the outputs: attaching through the real chooser, the fit
// preview and its Apply, undo, the saved file, the remembered attachments
// offered on open, the locks, a refused file, the curves on the EQ view and
// the System Response page's forecast.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../core/measurement_shapes.h"
#include "cli/nvp.h"
#include "editor/file_commands.h"
#include "files/measurement_links.h"
#include "filters/geometry.h"
#include "filters/target_fit.h"
#include "pages/crossover_page.h"
#include "pages/fit_target_dialog.h"
#include "pages/measurement_bar.h"
#include "pages/system_response_page.h"
#include "ui/edits.h"
#include "views/measurement_curves.h"
#include "peq_fixture.h"

namespace norvia::peq_test {
namespace {

using test::cplx;

// A room-measurement export of `response` at 85 dB, 1/24 octave, no phase.
template <typename Response>
std::string room_text(Response response) {
  return test::measurement_text(test::log_axis(10, 24000, 24), response, 85, false);
}

cplx two_bells(double f) { return test::analog_bell(f, 63, 5, 8) * test::analog_bell(f, 2000, 2, -6); }

nlohmann::json show(const std::string& file) {
  std::ostringstream out, err;
  EXPECT_EQ(nvp_main({"show", file}, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

template <typename Kind>
Kind* open_dialog() {
  for (Gtk::Window* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Kind*>(w); d != nullptr && d->get_visible()) return d;
  return nullptr;
}

void click(Gtk::Dialog& dialog, int response) {
  Gtk::Widget* button = dialog.get_widget_for_response(response);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->get_sensitive());
  dynamic_cast<Gtk::Button&>(*button).clicked();
}

class MeasurementPage : public PeqTest {
 protected:
  void SetUp() override {
    PeqTest::SetUp();
    // The remembered attachments of earlier tests in this process.
    g_remove(measurement_links_file().c_str());
  }
  void TearDown() override {
    g_remove(measurement_links_file().c_str());
    PeqTest::TearDown();
  }

  MeasurementBar& bar(Gtk::Widget* root, int ch) {
    for (MeasurementBar* b : test::find_all<MeasurementBar>(root))
      if (b->channel() == ch) return *b;
    ADD_FAILURE() << "no measurement bar for channel " << ch;
    throw std::runtime_error("no bar");
  }
  std::string measurement_file(const std::string& name, const std::string& text) {
    const std::string p = path(name);
    test::write_file(p, text);
    return p;
  }
  const output_measurement& attached(int ch) { return document().state.measurements.outputs[static_cast<std::size_t>(ch)]; }
};

// The whole path as a user takes it: "Attach Measurement…" through the real
// chooser, "Fit EQ to Target…", the preview's own Apply button; the page,
// the saved file and nvp fit agree; one undo takes it all back.
TEST_F(MeasurementPage, RealChooserAttachFitApplyUndoAndTheSavedFileHoldsIt) {
  open(kRK614, {}, true);
  save_file(0);  // the preset's own file, as nvp fit will read it
  test::pump();
  const std::string original = path("original.nvp");
  test::write_file(original, test::read_file(document().file_name));
  const std::string meas = measurement_file("room.txt", room_text(two_bells));
  const preset_record before = document().record();
  edits().flush();
  const std::size_t depth = edits().undo_depth();

  test::stop_answering_dialogs();
  int step = 0;
  bool chose = false;
  std::string before_text, after_text;
  sigc::connection driver = Glib::signal_timeout().connect(
      [&] {
        if (step == 0) {
          auto* chooser = open_dialog<Gtk::FileChooserDialog>();
          if (chooser == nullptr) return true;
          EXPECT_EQ(chooser->get_title(), "Attach Measurement");
          if (!chose) {
            chooser->set_filename(meas);
            chose = true;
          }
          if (chooser->get_filename() != meas) return true;
          click(*chooser, Gtk::RESPONSE_ACCEPT);
          step = 1;
          return true;
        }
        auto* preview = open_dialog<FitTargetDialog>();
        if (preview == nullptr) return true;
        before_text = preview->before_label.get_text();
        after_text = preview->after_label.get_text();
        click(*preview, Gtk::RESPONSE_APPLY);
        step = 2;
        return false;
      },
      20);
  MeasurementBar& b = bar(page().notebook_peq, 0);
  EXPECT_EQ(b.attach_button->get_label(), "Attach Measurement\u2026");
  b.attach_button->clicked();
  ASSERT_EQ(step, 1) << "the chooser was not answered";
  ASSERT_TRUE(attached(0).attached());
  EXPECT_EQ(b.file_label->get_text(), "room.txt (phase derived)");
  ASSERT_TRUE(b.fit_button->get_sensitive());
  b.fit_button->clicked();
  driver.disconnect();
  ASSERT_EQ(step, 2) << "the preview was not answered";
  test::pump();
  edits().flush();
  EXPECT_NE(before_text.find("Before: largest deviation "), std::string::npos) << before_text;
  EXPECT_NE(after_text.find("After: largest deviation "), std::string::npos) << after_text;

  // The record holds what the core's fit gives for the same input.
  target_fit_settings s;  // the defaults the dialog opened with; smoothing 1/6
  const target_fit_result want = fit_to_target(before, kRK614, 0, attached(0).value, s);
  ASSERT_TRUE(want.changed);
  EXPECT_EQ(std::memcmp(&document().record().channel[0], &want.record.channel[0], sizeof(channel_block)), 0);
  EXPECT_EQ(std::memcmp(&document().record().channel[1], &before.channel[1], sizeof(channel_block)), 0);
  EXPECT_EQ(edits().undo_depth(), depth + 1) << "Apply is one undo step";
  // The remembered attachment, in the user's data folder, not in the preset.
  const std::vector<measurement_link> links = load_measurement_links(measurement_links_file());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].measurement, meas);
  EXPECT_EQ(links[0].channel, 0);
  EXPECT_EQ(test::read_file(document().file_name).find("room.txt"), std::string::npos);

  // Saved, the file holds what the page shows, and nvp fit writes the same.
  save_file(0);
  test::pump();
  const nlohmann::json saved = show(document().file_name)["channels"][0];
  for (int band = 0; band < kPeqBands; ++band) {
    EXPECT_EQ(saved["peq"][band]["gain"], std::lround(page().eqonoff[band]->get_active() ? page().peq_spin_gain[band]->get_value() * 10 : 0)) << band;
    if (saved["peq"][band]["gain"] != 0) {
      EXPECT_EQ(saved["peq"][band]["freq"], page().peq_spin_freq[band]->get_value()) << band;
    }
  }
  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"fit", original, "--channel", "1", meas, "-o", path("nvp.nvp")}, out, err), 0) << err.str();
  const nlohmann::json by_nvp = show(path("nvp.nvp"))["channels"][0];
  EXPECT_EQ(by_nvp["peq"], saved["peq"]);
  EXPECT_EQ(by_nvp["shelf"], saved["shelf"]);

  // One undo takes the fit back, on the page too.
  ASSERT_TRUE(edits().undo());
  test::pump();
  EXPECT_EQ(document().record(), before);
  for (int band = 0; band < kPeqBands; ++band) EXPECT_FALSE(page().eqonoff[band]->get_active()) << band;
  EXPECT_FALSE(page().ls_onoff[0]->get_active());
  // The measurement stays attached: it is not part of the preset.
  EXPECT_TRUE(attached(0).attached());
}

TEST_F(MeasurementPage, RemoveForgetsTheAttachment) {
  open(kRK856, {}, true);
  const std::string meas = measurement_file("room.frd", room_text(two_bells));
  std::string reason;
  ASSERT_TRUE(attach_measurement(*editor_window(), 2, meas, &reason)) << reason;
  page().notebook_peq->set_current_page(2);
  test::pump();
  MeasurementBar& third = bar(page().notebook_peq, 2);
  EXPECT_TRUE(third.remove_button->get_sensitive());
  EXPECT_EQ(third.file_label->get_text(), "room.frd (phase derived)");
  third.remove_button->clicked();
  EXPECT_FALSE(attached(2).attached());
  EXPECT_FALSE(third.remove_button->get_sensitive());
  EXPECT_FALSE(third.fit_button->get_sensitive());
  EXPECT_TRUE(load_measurement_links(measurement_links_file()).empty());
}

// Opening the preset again offers what was attached, while the file exists.
TEST_F(MeasurementPage, RememberedMeasurementsAreOfferedOnOpenWhileTheirFilesExist) {
  new_document(kRK614);
  const std::string preset = path("club.nvp");
  ASSERT_EQ(xml_write(preset, document().record(), kRK614), kWriteOk);
  const std::string meas = measurement_file("woofer.txt", room_text(two_bells));
  std::vector<measurement_link> links;
  ASSERT_TRUE(set_measurement_link(&links, preset, 1, meas));
  ASSERT_TRUE(save_measurement_links(measurement_links_file(), links, nullptr));
  {
    test::dialog_script script({test::press("Attach Measurement", GTK_RESPONSE_YES)});
    open_preset_path(preset);
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_EQ(attached(1).path, meas);
  EXPECT_FALSE(attached(0).attached());

  // Without the file nothing is offered (any dialog would fail the script).
  close_editor();
  g_remove(meas.c_str());
  {
    test::dialog_script script({});
    open_preset_path(preset);
    test::pump();
  }
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_FALSE(attached(1).attached());
}

// A new preset has no file to remember its measurements under until it is
// saved; Save As then remembers them under the new file.
TEST_F(MeasurementPage, SaveAsRemembersTheAttachmentsUnderTheNewFile) {
  open(kRK614);
  ASSERT_TRUE(document().is_new);
  std::string reason;
  const std::string meas = measurement_file("room.txt", room_text(two_bells));
  ASSERT_TRUE(attach_measurement(*editor_window(), 1, meas, &reason)) << reason;
  EXPECT_TRUE(load_measurement_links(measurement_links_file()).empty());
  {
    test::dialog_script script({test::save_as(folder_, "club.nvp")});
    save_file(1);
    test::pump();
    EXPECT_TRUE(script.finished());
  }
  const std::vector<measurement_link> links = load_measurement_links(measurement_links_file());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].preset, path("club.nvp"));
  EXPECT_EQ(links[0].channel, 1);
  EXPECT_EQ(links[0].measurement, meas);
}

TEST_F(MeasurementPage, LockedEqRefusesTheFitNamingTheLock) {
  open(kRK614, [](preset_record& r) { r.lock = kLockPeq; }, true);
  std::string reason;
  ASSERT_TRUE(attach_measurement(*editor_window(), 0, measurement_file("room.txt", room_text(two_bells)), &reason));
  const preset_record before = document().record();
  test::dialog_script script({});  // no preview may open
  MeasurementBar& b = bar(page().notebook_peq, 0);
  b.show_state();
  b.fit_button->clicked();
  test::pump();
  EXPECT_EQ(document().record(), before);
  ASSERT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_NE(test::find_label(test::error_dialogs()[0], "The parametric EQ is locked (Lock PEQ)."), nullptr)
      << test::all_label_text(test::error_dialogs()[0]);
  test::close_error_dialogs();
}

TEST_F(MeasurementPage, AFileWithTooFewPointsIsRefusedWithItsReason) {
  open(kRK614, {}, true);
  const std::string three = measurement_file("three.txt", "* three points\r\n100 80\r\n1000 82\r\n10000 79\r\n");
  test::dialog_script script({{"Attach Measurement", [three](Gtk::Dialog& dialog) {
                                 auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
                                 chooser.set_filename(three);
                                 EXPECT_TRUE(test::wait_for([&] { return chooser.get_filename() == three; }));
                                 return test::respond_like_modal_run(dialog, GTK_RESPONSE_ACCEPT);
                               }}});
  bar(page().notebook_peq, 0).attach_button->clicked();
  test::pump();
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(attached(0).attached());
  ASSERT_EQ(test::error_dialogs().size(), 1u);
  EXPECT_NE(test::find_label(test::error_dialogs()[0],
                             "The measurement could not be read!\n" + three +
                                 ": only 3 points between 20 Hz and 20 kHz; a measurement needs at least 10"),
            nullptr)
      << test::all_label_text(test::error_dialogs()[0]);
  test::close_error_dialogs();
}

// On the EQ view: a measurement with a 5 dB bump at 8 kHz through a channel
// whose band 1 lifts 1 kHz by 6 dB: at 1 kHz the prediction lies 6 dB above
// the measurement, at 8 kHz both near +5 dB, the prediction drawn on top.
TEST_F(MeasurementPage, TheEqViewDrawsThePredictionAboveTheMeasurement) {
  open(kRK614, [](preset_record& r) {
    peq_band& b = r.channel[0].peq[0];
    b.freq = 1000;
    b.q = 10;
    b.gain = 60;
  }, true);
  std::string reason;
  const auto bump = [](double f) { return test::analog_bell(f, 8000, 2, 5); };
  ASSERT_TRUE(attach_measurement(*editor_window(), 0, measurement_file("bump.txt", room_text(bump)), &reason));
  document().state.measurements.outputs[0].smoothing = 0;
  auto column_of = [](double f) {
    int c = 0;
    while (grid_freq(c) < f) ++c;
    return static_cast<std::size_t>(c);
  };
  const std::size_t k1 = column_of(1000), k8 = column_of(8000);
  const measurement_rows rows = measurement_view_rows(0, test::view());
  EXPECT_NEAR(rows.measured[k1], db_to_row(test::db_of(bump(grid_freq(static_cast<int>(k1))))), 1.0);
  EXPECT_NEAR(rows.predicted[k1] - rows.measured[k1], -6 * kPixPerDb, 0.5);
  EXPECT_NEAR(rows.measured[k8], db_to_row(5), 1.0);
  const Surface s = draw_view(0);
  const pixel predicted = pixel_at(s, static_cast<int>(k8), static_cast<int>(std::lround(rows.predicted[k8])));
  EXPECT_TRUE(predicted.r > 200 && predicted.g < 160 && predicted.b > 200) << describe(predicted);
  const pixel measured = pixel_at(s, static_cast<int>(k1), static_cast<int>(std::lround(rows.measured[k1])));
  EXPECT_TRUE(measured.b > 200 && measured.r < 200) << describe(measured);
}

// The System Response page forecasts the system: an output with a
// measurement is that loudspeaker through its channel, and the legend
// says so.
TEST_F(MeasurementPage, TheSystemSumUsesThePredictedOutputs) {
  open(kRK614, {}, true);
  editor_window()->show_page(kPageSystemResponse);
  test::pump();
  auto& system = editor_window()->page<SystemResponsePage>();
  const double before = system_db(system.data().response.sum.h[300]);
  std::string reason;
  // Output 1 measured with a 9 dB dip at 4 kHz; the one measurement sets
  // the shared shift.
  ASSERT_TRUE(attach_measurement(*editor_window(), 0,
                                 measurement_file("a.txt", room_text([](double f) { return test::analog_bell(f, 4000, 2, -9); })),
                                 &reason));
  document().state.measurements.outputs[0].smoothing = 0;
  ++document().state.measurements.generation;
  const system_chart_data& d = system.data();
  EXPECT_EQ(d.overlay.measured, 1u);
  EXPECT_NE(d.names[0].find("(predicted)"), std::string::npos) << d.names[0];
  // At 4 kHz output 1 now plays 9 dB less than the channel alone.
  std::size_t at = 0;
  while (d.response.freq[at] < 4000) ++at;
  const double channel_alone = system_db(channel_values(current_response(document().state, document().record(), 0),
                                                        {d.response.freq[at]})[0]);
  EXPECT_NEAR(system_db(d.response.outputs[0].h[at]) - channel_alone,
              test::db_of(test::analog_bell(d.response.freq[at], 4000, 2, -9)) + d.overlay.shift_db + 85, 0.2);
  EXPECT_NE(system_db(d.response.sum.h[300]), before);
}

TEST_F(MeasurementPage, GermanLabels) {
  set_language(1);
  open(kQSB61, {}, true);
  MeasurementBar& b = bar(page().notebook_peq, 0);
  EXPECT_EQ(b.attach_button->get_label(), "Messung zuordnen\u2026");
  EXPECT_EQ(b.remove_button->get_label(), "Messung entfernen");
  EXPECT_EQ(b.fit_button->get_label(), "EQ an Ziel anpassen\u2026");
}

}  // namespace
}  // namespace norvia::peq_test

namespace norvia::peq_test {
namespace {

// The preview fits again as its settings change: a lower maximum boost
// bounds every section, a range upside down refuses with its reason and
// takes Apply away. Closed while a spin button still holds typed text, it
// goes without running its handlers on what is already gone.
TEST_F(MeasurementPage, ThePreviewFitsAgainAsItsSettingsChange) {
  open(kRK614, {}, true);
  measurement_points p;
  for (double f : test::log_axis(20, 20000, 24)) {
    p.freq.push_back(f);
    p.db.push_back(80 + test::db_of(test::analog_bell(f, 120, 6, -12) * test::analog_bell(f, 3000, 2, 5)));
  }
  const measurement m = make_measurement(p);
  auto d = std::make_unique<FitTargetDialog>(&editor_window()->window(), document().record(), kRK614, 0, m,
                                             target_fit_settings{}, "Out A");
  d->show();
  test::pump();
  EXPECT_TRUE(d->apply_button->get_sensitive());
  d->boost_spin.set_value(1.5);
  for (const peq_band& b : d->result().record.channel[0].peq) EXPECT_LE(b.gain, 15);
  EXPECT_NE(d->report.get_buffer()->get_text().find("maximum boost +1.5 dB"), std::string::npos);
  d->low_spin.set_value(12000);
  EXPECT_EQ(d->result().refusal, target_fit_refusal::bad_range);
  EXPECT_FALSE(d->apply_button->get_sensitive());
  EXPECT_EQ(d->before_label.get_text(), "The range must lie within 20 Hz to 20 kHz, its low end below its high end.");
  d->low_spin.set_value(40);
  d->tilt_radio.set_active();
  EXPECT_EQ(d->result().settings.target.kind, target_kind::tilt);
  d->high_spin.grab_focus();
  d->high_spin.set_text("5000");  // typed, not yet taken
  d.reset();
  test::pump();
}

}  // namespace
}  // namespace norvia::peq_test

namespace norvia::peq_test {
namespace {

struct language_model {
  const char* name;
  int type;
  int language;  // 0 English, 1 German
};

class MeasurementModels : public MeasurementPage, public ::testing::WithParamInterface<language_model> {};

// Every model in both languages: attach on the Crossover page, see it on the
// Parametric EQ page, fit through the preview's Apply (its title in the
// language), undo. The QSB61 fits output A, in its pass band above 120 Hz.
TEST_P(MeasurementModels, AttachShowFitAndUndo) {
  const int type = GetParam().type;
  set_language(GetParam().language);
  const int ch = type == kQSB61 ? 1 : 0;
  open(type, {}, true);
  const std::string meas = measurement_file("room.txt", room_text([](double f) {
    return test::analog_bell(f, 400, 3, 6) * test::analog_bell(f, 2500, 2, -5);
  }));
  editor_window()->show_page(kPageCrossover);
  test::pump();
  {
    test::dialog_script script({{txt_language == 1 ? "Messung zuordnen" : "Attach Measurement", [meas](Gtk::Dialog& d) {
                                   auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(d);
                                   chooser.set_filename(meas);
                                   EXPECT_TRUE(test::wait_for([&] { return chooser.get_filename() == meas; }));
                                   return test::respond_like_modal_run(d, GTK_RESPONSE_ACCEPT);
                                 }}});
    auto* page_box = editor_window()->page(kPageCrossover)->page_box;
    editor_window()->page<CrossoverPage>().channel_tabs()->ensure(ch);
    bar(page_box, ch).attach_button->clicked();
    EXPECT_TRUE(script.finished());
  }
  ASSERT_TRUE(attached(ch).attached());
  editor_window()->show_page(kPagePeq);
  page().notebook_peq->set_current_page(ch);
  test::pump();
  MeasurementBar& b = bar(page().notebook_peq, ch);
  EXPECT_TRUE(b.fit_button->get_sensitive()) << "the Parametric EQ page shows the attachment";
  ASSERT_FALSE(measurement_view_rows(ch, test::view()).predicted.empty());

  // Output A of the QSB61 has its high-pass at 120 Hz: the fit looks above it.
  if (type == kQSB61) document().state.measurements.fit.low_hz = 150;
  const preset_record before = document().record();
  edits().flush();
  {
    test::dialog_script script({test::press(txt_language == 1 ? "EQ an Ziel anpassen" : "Fit EQ to Target", GTK_RESPONSE_APPLY)});
    b.fit_button->clicked();
    EXPECT_TRUE(script.finished());
  }
  test::pump();
  edits().flush();
  target_fit_settings s;
  s.low_hz = type == kQSB61 ? 150 : 40;
  const target_fit_result want = fit_to_target(before, type, ch, attached(ch).value, s);
  ASSERT_TRUE(want.changed);
  EXPECT_EQ(std::memcmp(&document().record().channel[ch], &want.record.channel[ch], sizeof(channel_block)), 0);
  EXPECT_LT(want.after_score.max_db, want.before_score.max_db / 2);
  ASSERT_TRUE(edits().undo());
  test::pump();
  EXPECT_EQ(document().record(), before);
}

INSTANTIATE_TEST_SUITE_P(Models, MeasurementModels,
                         ::testing::Values(language_model{"RK856", kRK856, 0}, language_model{"RK614", kRK614, 0},
                                           language_model{"QSB61", kQSB61, 0}, language_model{"RK856German", kRK856, 1},
                                           language_model{"RK614German", kRK614, 1},
                                           language_model{"QSB61German", kQSB61, 1}),
                         [](const ::testing::TestParamInfo<language_model>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia::peq_test
