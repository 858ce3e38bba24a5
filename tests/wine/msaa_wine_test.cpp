// The program as Windows' screen readers read it: an MSAA client of our own (msaa/msaa_client.cpp),
// cross-built and run under Wine beside the program, out of process as a screen reader is, walks the
// windows, presses, records win events while the user types, and calls with bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramTest.h"
#include "WineSession.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using Lines = std::vector<std::string>;

class MsaaClientTest : public ProgramTest {
 protected:
  std::unique_ptr<Process> Start(const Lines& step) {
    Lines argv{MORVELLO_MSAA_CLIENT};
    argv.insert(argv.end(), step.begin(), step.end());
    return dynamic_cast<WineSession&>(Session()).RunBeside(argv);
  }

  // The next line of the client's output, without the line end Windows gives it.
  static std::optional<std::string> Next(Process& client, std::chrono::milliseconds timeout) {
    std::optional<std::string> line = client.ReadLine(timeout);
    if (line) line->erase(std::remove(line->begin(), line->end(), '\r'), line->end());
    return line;
  }

  // The events the client prints, up to the first that begins with `until` (an event it can only
  // read while its window is there, so the keys that take the window away wait for it).
  static bool ReadEvents(Process& client, const std::string& until, Lines& events) {
    while (const auto line = Next(client, 30s)) {
      events.push_back(*line);
      if (line->rfind(until, 0) == 0) return true;
    }
    return false;
  }

  // A client recording events, once it has its hooks; nothing when it did not get that far. A
  // client's first request starts the program's events, as a screen reader's does.
  std::unique_ptr<Process> StartEvents() {
    Client({"tree", "Morvello"});
    std::unique_ptr<Process> client = Start({"events", "120"});
    if (Next(*client, 30s) == "ready") return client;
    ADD_FAILURE() << "the client set no hooks\n" << Session().Transcript();
    return nullptr;
  }

  // One step of the client to its end: what it printed. A client that fails is a failed test.
  Lines Client(const Lines& step) {
    std::unique_ptr<Process> client = Start(step);
    Lines lines;
    while (const auto line = Next(*client, 30s))
      lines.push_back(*line);
    EXPECT_EQ(client->Wait(10s), 0) << "msaa_client " << step.front() << "\n" << Session().Transcript();
    return lines;
  }
};

class MsaaOnWine : public MsaaClientTest {
 protected:
  void SetUp() override { LaunchToMainWindow(WineProgram("Openbox", MORVELLO_WINDOWS_PROGRAM)); }
};

// A prefix at 192 DPI, as the desktop's scaling sets it: every window at factor 2.
class MsaaOnWineAt192Dpi : public MsaaClientTest {
 protected:
  void SetUp() override {
    LaunchToMainWindow(WineProgram("LogPixels192", MORVELLO_WINDOWS_PROGRAM,
                                   "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                                   "\"LogPixels\"=dword:000000c0\r\n"));
  }
};

const Lines kMainWindow = {
    "client area: matches",
    "client|Morvello|||||0,0,169,345",
    "  pane||||||8,8,153,153",
    "    graphic|Bubbles|||||64,64,41,41",
    "  pushbutton|Stretch more|focusable|Alt+M|Press||8,216,75,25",
    "  pushbutton|Stretch less|focusable|Alt+L|Press||88,216,73,25",
    "  pushbutton|Close Morvello|focusable|Alt+C|Press||8,312,153,25",
    "  combobox|Select bitmap to stretch:|focusable focused collapsed|||Bubbles|8,184,153,21",
    "    list||invisible||||nowhere",
    "      listitem|Bubbles|invisible selectable selected||||nowhere",
    "      listitem|Carved Stone|invisible selectable||||nowhere",
    "      listitem|Circles|invisible selectable||||nowhere",
    "  graphic|Bubbles|invisible||||8,352,17,17",
    "  graphic|Carved Stone|invisible||||32,352,17,17",
    "  graphic|Circles|invisible||||56,352,17,17",
    "  text|Select bitmap to stretch:|readonly||||8,168,114,13",
    "  pushbutton|Max. stretch|focusable|Alt+X|Press||8,248,75,25",
    "  pushbutton|Min. stretch|focusable|Alt+N|Press||88,248,73,25",
    "  pushbutton|About Morvello|focusable|Alt+A|Press||8,280,153,25",
};

std::string Joined(const Lines& lines) {
  std::ostringstream out;
  for (const std::string& line : lines)
    out << line << "\n";
  return out.str();
}

// Each of `expected` begins one of the events, in this order, with whatever else the system tells
// between them.
void ExpectInOrder(const Lines& events, const Lines& expected) {
  auto at = events.begin();
  for (const std::string& want : expected) {
    at = std::find_if(at, events.end(), [&](const std::string& e) { return e.rfind(want, 0) == 0; });
    ASSERT_NE(at, events.end()) << "no " << want << " in order among\n" << Joined(events);
  }
}

TEST_F(MsaaOnWine, TheClientWalksBothWindowsAndTheQuestionAndPressesToTheMaximum) {
  if (!Ready()) return;
  EXPECT_EQ(Joined(Client({"tree", "Morvello"})), Joined(kMainWindow));

  EXPECT_EQ(Client({"press", "Morvello", "About Morvello"}), Lines{"press: S_OK"});
  EXPECT_EQ(
      Joined(Client({"tree", "About Morvello"})),
      Joined({
          "client area: matches",
          "dialog|About Morvello|||||0,0,298,213",
          "  pane||||||8,8,281,161",
          "    graphic|Program icon|||||16,16,65,57",
          "    text|Morvello|readonly||||96,24,40,13",
          "    text|Version 1.0 Final|readonly||||96,48,78,13",
          "    text|Written by the Morvello developers as a small study of stretch.|readonly||||16,88,265,26",
          "    text|Stretch the texture two pixels at a time, or let it run to its largest or smallest size. "
          "Pick another texture from the list at any time.|readonly||||16,120,265,41",
          "  pushbutton|OK|focusable focused default||Press||111,180,75,25",
      }));
  // The main window is disabled while the box is up.
  EXPECT_EQ(Client({"tree", "Morvello"})[1], "client|Morvello|unavailable||||0,0,169,345");
  EXPECT_EQ(Client({"press", "About Morvello", "OK"}), Lines{"press: S_OK"});
  ASSERT_TRUE(WaitGone("About Morvello"));

  EXPECT_EQ(Client({"press", "Morvello", "Max. stretch"}), Lines{"press: S_OK"});
  // The first object of that name is the picture being stretched.
  EXPECT_EQ(Client({"size", "Morvello", "Bubbles", "149"}), Lines{"width: 149"});
  // At the limit, one more stretch asks.
  EXPECT_EQ(Client({"press", "Morvello", "Stretch more"}), Lines{"press: S_OK"});
  EXPECT_EQ(
      Joined(Client({"tree", "Stretch Error"})),
      Joined({
          "client area: matches",
          "dialog|Stretch Error|||||0,0,386,91",
          "  graphic||||||12,12,32,32",
          "  text|Maximum stretch value reached. Do you want to reset the bitmap to its original stretch "
          "value?|readonly||||56,15,318,26",
          "  pushbutton|Yes|focusable focused default|Alt+Y|Press||115,56,75,23",
          "  pushbutton|No|focusable|Alt+N|Press||196,56,75,23",
      }));

  // A client that holds the question's objects after it is answered gets told they are gone.
  EXPECT_EQ(Joined(Client({"gone", "Stretch Error", "No"})),
            Joined({
                "press: S_OK",
                "window: gone",
                "name of the window's object: RPC_E_DISCONNECTED",
                "children of the window's object: RPC_E_DISCONNECTED",
                "name of the button: RPC_E_DISCONNECTED",
                "location of the button: RPC_E_DISCONNECTED",
                "press the button again: RPC_E_DISCONNECTED",
            }));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_F(MsaaOnWine, FocusAndDialogEventsFollowTheKeys) {
  if (!Ready()) return;
  std::unique_ptr<Process> client = StartEvents();
  ASSERT_TRUE(client);
  Lines events;
  Keys("Tab");
  Keys("alt+a");
  ASSERT_TRUE(ReadEvents(*client, "focus|pushbutton|OK", events)) << Joined(events);
  Keys("Return");
  ASSERT_TRUE(WaitGone("About Morvello"));
  // Until the focus is back in the main window; the client is stopped then.
  ASSERT_TRUE(ReadEvents(*client, "dialogend|", events)) << Joined(events);
  ASSERT_TRUE(ReadEvents(*client, "focus|pushbutton|", events)) << Joined(events);
  const Lines expected = {
      "focus|pushbutton|Stretch more",
      "dialogstart|dialog|About Morvello",
      "focus|pushbutton|OK",
      "dialogend|dialog|About Morvello",
      // Alt+A pressed the button without taking the focus, which goes back where it was.
      "focus|pushbutton|Stretch more",
  };
  ExpectInOrder(events, expected);
}

TEST_F(MsaaOnWine, ListAndQuestionEventsFollowTheKeys) {
  if (!Ready()) return;
  std::unique_ptr<Process> client = StartEvents();
  ASSERT_TRUE(client);
  Keys("Down");  // the list has the focus at start
  Keys("alt+x");
  EXPECT_EQ(Client({"size", "Morvello", "Carved Stone", "149"}), Lines{"width: 149"});
  Lines events;
  Keys("alt+m");
  ASSERT_TRUE(ReadEvents(*client, "focus|pushbutton|Yes", events)) << Joined(events);
  Keys("n");
  ASSERT_TRUE(WaitGone("Stretch Error"));
  ASSERT_TRUE(ReadEvents(*client, "dialogend|", events)) << Joined(events);
  ASSERT_TRUE(ReadEvents(*client, "focus|combobox|", events)) << Joined(events);
  ExpectInOrder(events, {
                            "namechange|graphic|Carved Stone",
                            "selection|listitem|Carved Stone",
                            "valuechange|combobox|Select bitmap to stretch:",
                            "dialogstart|dialog|Stretch Error",
                            "alert|dialog|Stretch Error",
                            "focus|pushbutton|Yes",
                            "dialogend|",  // the box is gone by then: nothing more to ask it
                            "statechange|client|Morvello",
                            "focus|combobox|Select bitmap to stretch:",
                        });
  // The main window is disabled in the same idle moment as the question shows, so its state change
  // may come on either side of the dialog's start, but before the question takes the focus.
  ExpectInOrder(events, {"valuechange|combobox|Select bitmap to stretch:", "statechange|client|Morvello",
                         "focus|pushbutton|Yes"});
}

// Selection, focus, hit tests and navigation as a screen reader's review uses them.
TEST_F(MsaaOnWine, SelectionFocusHitTestsAndNavigationFollowTheScreen) {
  if (!Ready()) return;
  EXPECT_EQ(Joined(Client({"probe", "Morvello"})),
            Joined({
                "focus: combobox|Select bitmap to stretch:",
                "hit the middle of Max. stretch: pushbutton|Max. stretch",
                "hit the middle of Bubbles: graphic|Bubbles",
                // The first object of that name is the combo box the label names.
                "hit the middle of Select bitmap to stretch:: combobox|Select bitmap to stretch:",
                "from Stretch more next: S_OK pushbutton|Stretch less",
                "from Stretch more previous: S_OK pane|",
                "from Stretch more right: S_OK pushbutton|Stretch less",
                "from Stretch more down: S_OK pushbutton|Max. stretch",
                "from Stretch more up: S_OK combobox|Select bitmap to stretch:",
                "from Stretch more left: S_FALSE nothing",
                "first child: pane|",
            }));
  // Choosing an item runs the program's own handler: the picture changes with the list.
  EXPECT_EQ(Client({"select", "Morvello", "Circles"}), Lines{"select: S_OK"});
  EXPECT_EQ(Client({"size", "Morvello", "Circles", "41"}), Lines{"width: 41"});
  const std::string tree = Joined(Client({"tree", "Morvello"}));
  EXPECT_NE(tree.find("    graphic|Circles|||||64,64,41,41\n"), std::string::npos) << tree;
  EXPECT_NE(
      tree.find("  combobox|Select bitmap to stretch:|focusable focused collapsed|||Circles|8,184,153,21\n"),
      std::string::npos)
      << tree;
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

// Screen readers point and magnify in the screen's pixels: every place and size twice the design's.
TEST_F(MsaaOnWineAt192Dpi, LocationsAreInTheScreensPixels) {
  if (!Ready()) return;
  Lines doubled;
  for (const std::string& line : kMainWindow) {
    const auto at = line.rfind('|');
    int x = 0, y = 0, w = 0, h = 0;
    if (at == std::string::npos || std::sscanf(line.c_str() + at + 1, "%d,%d,%d,%d", &x, &y, &w, &h) != 4) {
      doubled.push_back(line);
      continue;
    }
    doubled.push_back(line.substr(0, at + 1) + std::to_string(2 * x) + "," + std::to_string(2 * y) + "," +
                      std::to_string(2 * w) + "," + std::to_string(2 * h));
  }
  EXPECT_EQ(Joined(Client({"tree", "Morvello"})), Joined(doubled));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_F(MsaaOnWine, BadArgumentsAreRefusedWithoutHarm) {
  if (!Ready()) return;
  EXPECT_EQ(Joined(Client({"bad", "Morvello"})), Joined({
                                                     "name of a child past the last: E_INVALIDARG",
                                                     "name of child -12345: E_INVALIDARG",
                                                     "name with a string for the id: E_INVALIDARG",
                                                     "role with an empty variant: E_INVALIDARG",
                                                     "child 0: E_INVALIDARG",
                                                     "child past the last: E_INVALIDARG",
                                                     "location of child -1: E_INVALIDARG",
                                                     "navigate direction 99: E_INVALIDARG",
                                                     "select with no flags: E_INVALIDARG",
                                                     "select the window: DISP_E_MEMBERNOTFOUND",
                                                     "default action of the window: DISP_E_MEMBERNOTFOUND",
                                                     "hit test far away: S_FALSE",
                                                 }));
  // The program is unharmed and still read.
  EXPECT_EQ(Joined(Client({"tree", "Morvello"})), Joined(kMainWindow));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

}  // namespace
}  // namespace e2e
