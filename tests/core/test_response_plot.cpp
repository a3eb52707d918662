/*
 * Draws frequency response plots into a temporary directory and inspects the files. For PNG output
 * the fixture loads the image with cairo and samples pixels at the positions plot_frame gives for
 * a frequency or gain; SVG output is searched as text. The remaining test checks that bad requests
 * return false, two of them with a telling message.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/response_plot.h"
#include "model/preset.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;

struct pixel {
  int r, g, b;
};

class ResponsePlot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("norvia_plot_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Channel A: flat apart from one +12 dB band at 1 kHz.
    r_ = preset_def;
    // The band sits at 1000 Hz, and its gain of 120 is in tenths of a dB, so +12.0 dB.
    r_.channel[0].peq[0] = {1000, 20, 120, {0, 0}};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The PNG of channel A, read back as pixels.
  pixel at(int x, int y) {
    const std::string png = (dir_ / "a.png").string();
    // The plot is drawn on the first call only and then reused, so a change to r_ after that would
    // not be seen.
    if (surface_ == nullptr) {
      std::string error;
      // EXPECT is needed here because the ASSERT macros return without a value and do not compile
      // in a function that returns a pixel.
      EXPECT_TRUE(plot_response(r_, kRK614, 0, png, &error)) << error;
      surface_ = cairo_image_surface_create_from_png(png.c_str());
    }
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(surface_));
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    std::uint32_t word;
    // Rows are found by the stride, which may be larger than width times four. Each pixel is a
    // 32-bit word in native byte order with red in bits 16 to 23, green in 8 to 15 and blue in 0
    // to 7.
    std::memcpy(&word, data + y * cairo_image_surface_get_stride(surface_) + x * 4, 4);
    return {static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff),
            static_cast<int>(word & 0xff)};
  }
  ~ResponsePlot() override {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }

  fs::path dir_;
  preset_record r_{};
  cairo_surface_t* surface_ = nullptr;
};

// White, grey and black cannot pass, since equal parts cannot be above 150 and below 120 at once.
bool is_channel_a_blue(const pixel& p) { return p.b > 150 && p.r < 120 && p.g < 150; }

TEST_F(ResponsePlot, DrawsTheKnownPeakWhereItsFrequencyAndGainAre) {
  const int x = static_cast<int>(std::lround(plot_frame::x(1000)));
  const int y = static_cast<int>(std::lround(plot_frame::y(12)));
  bool found = false;
  // Two rows either side allow for rounding and line width.
  for (int dy = -2; dy <= 2 && !found; ++dy) found = is_channel_a_blue(at(x, y + dy));
  EXPECT_TRUE(found) << "no curve at the +12 dB peak";
  // Far from the band the flat channel lies on 0 dB, not at the peak's row.
  const int x_low = static_cast<int>(std::lround(plot_frame::x(10000)));
  bool on_zero = false;
  for (int dy = -2; dy <= 2 && !on_zero; ++dy)
    on_zero = is_channel_a_blue(at(x_low, static_cast<int>(std::lround(plot_frame::y(0))) + dy));
  EXPECT_TRUE(on_zero);
  // Without this, a curve drawn at +12 dB across the whole width would also pass the peak check.
  EXPECT_FALSE(is_channel_a_blue(at(x_low, y)));
}

TEST_F(ResponsePlot, DrawsTheZeroDbLineStrongerThanTheGrid) {
  // Beyond the last grid frequency no curve covers the lines.
  const int x = static_cast<int>(plot_frame::kRight) - 3;
  const pixel zero = at(x, static_cast<int>(std::lround(plot_frame::y(0))));
  const pixel six = at(x, static_cast<int>(std::lround(plot_frame::y(6))));
  EXPECT_LT(zero.r, 120);
  EXPECT_GT(six.r, 180);
  // The upper limit rules out a plain white background, so a grid line has to be there.
  EXPECT_LT(six.r, 250);
}

TEST_F(ResponsePlot, WritesSvgWhateverTheCaseOfItsEnding) {
  const std::string svg = (dir_ / "all.SVG").string();
  std::string error;
  // -1 in place of a channel index is accepted and not taken for a missing channel.
  ASSERT_TRUE(plot_response(r_, kRK614, -1, svg, &error)) << error;
  std::ifstream in(svg);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("<svg"));
}

TEST_F(ResponsePlot, RefusesUnknownEndingsAndMissingChannels) {
  std::string error;
  EXPECT_FALSE(plot_response(r_, kRK614, -1, (dir_ / "x.jpg").string(), &error));
  EXPECT_NE(std::string::npos, error.find(".svg or .png"));
  // Index 2 is the first one a two-channel RK614 lacks; the message counts from one and says
  // channel 3.
  EXPECT_FALSE(plot_response(r_, kRK614, 2, (dir_ / "x.png").string(), &error));
  EXPECT_NE(std::string::npos, error.find("channel 3"));
  // The refusal must come before the output file is created.
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
  EXPECT_FALSE(plot_response(r_, kRK614, -1, (dir_ / "missing" / "x.png").string(), &error));
}

}  // namespace
}  // namespace norvia
