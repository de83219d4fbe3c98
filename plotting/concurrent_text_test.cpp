// Text is measured and drawn on several threads at once (a window draws its snapshot on a worker
// while the panel is laid out): nothing may depend on which thread asked first.
#include <QImage>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plotting/figure.hpp"
#include "plotting/output.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

constexpr int kThreads = 6;

// Texts of every kind of run, most of them new to the engine, some shared by all threads, so
// that threads shape the same and different texts at the same moment.
std::vector<std::string> texts_of(int thread) {
  const std::string n = std::to_string(thread);
  return {"Shared label 25 °C", "$w_{" + n + "}$ = " + n + ".5 g/kg",
          "Thread " + n + " $h^{2}$ kJ/kg", "RH " + n + "0 %\nsecond line " + n,
          "$\\Delta T_" + n + "$ \\$ " + n + "7.25"};
}

bool same_box(const Bbox& a, const Bbox& b) {
  return a.x0() == b.x0() && a.y0() == b.y0() && a.x1() == b.x1() && a.y1() == b.y1();
}

bool same_layout(const TextLayout& a, const TextLayout& b) {
  if (a.runs.size() != b.runs.size() || !same_box(a.box, b.box)) return false;
  for (std::size_t i = 0; i < a.runs.size(); ++i) {
    const GlyphRun& x = a.runs[i];
    const GlyphRun& y = b.runs[i];
    if (x.text != y.text || x.face != y.face || x.size != y.size || !(x.offset == y.offset) ||
        x.advance != y.advance) {
      return false;
    }
  }
  return true;
}

// Every thread's layouts equal those of an engine of its own, asked on one thread afterwards.
TEST(ConcurrentText, LayoutsMadeOnSeveralThreadsEqualThoseOfAnEngineUsedAlone) {
  const TextEngine& shared = program_text_engine();
  std::vector<std::vector<TextLayout>> laid(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (const std::string& text : texts_of(t)) {
          const FontWeight weight = round % 2 == 0 ? FontWeight::Normal : FontWeight::Bold;
          TextLayout layout = shared.layout(text, 9.6, weight, HAlign::Center);
          if (round < 2) laid[t].push_back(std::move(layout));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const TextEngine alone;
  for (int t = 0; t < kThreads; ++t) {
    const std::vector<std::string> texts = texts_of(t);
    ASSERT_EQ(laid[t].size(), 2 * texts.size());
    for (std::size_t i = 0; i < laid[t].size(); ++i) {
      const FontWeight weight = i < texts.size() ? FontWeight::Normal : FontWeight::Bold;
      const TextLayout expected =
          alone.layout(texts[i % texts.size()], 9.6, weight, HAlign::Center);
      EXPECT_TRUE(same_layout(laid[t][i], expected)) << "thread " << t << " text " << i;
    }
  }
}

// A small figure of lines, a legend and texts of each face, different per thread.
std::unique_ptr<Figure> figure_of(int thread) {
  auto figure = std::make_unique<Figure>(3.0, 2.0, 100.0);
  Axes& axes = figure->add_axes();
  axes.set_xlim(0, 10);
  axes.set_ylim(0, 10);
  axes.plot({1, 9}, {1, 9.0 - thread}, {{"label", "line " + std::to_string(thread)}});
  const std::vector<std::string> texts = texts_of(thread);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    axes.text(1.0 + static_cast<double>(i), 2.0 + static_cast<double>(i), texts[i],
              {{"fontweight", i % 2 == 0 ? "normal" : "bold"}, {"rotation", 10.0 * thread}});
  }
  axes.set_xlabel("Dry bulb $t_{" + std::to_string(thread) + "}$, °C");
  axes.set_title("Figure " + std::to_string(thread));
  axes.legend();
  return figure;
}

// Each thread draws a figure of its own, over and over, while the others draw theirs; every
// picture equals that of the same figure drawn afterwards on the test's thread.
TEST(ConcurrentText, FiguresDrawnOnSeveralThreadsEqualTheSameFiguresDrawnAlone) {
  std::vector<QImage> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::unique_ptr<Figure> figure = figure_of(t);
      for (int round = 0; round < 4; ++round) {
        drawn[t] = render_image(*figure, 150.0, std::nullopt, true);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    const std::unique_ptr<Figure> figure = figure_of(t);
    const QImage alone = render_image(*figure, 150.0, std::nullopt, true);
    EXPECT_TRUE(drawn[t] == alone) << "thread " << t;
  }
}

}  // namespace
}  // namespace plotting
