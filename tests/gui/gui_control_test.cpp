/*
 * Checks the order in which a GUIControl runs its changers, when it deletes them, and its geometry
 * helpers. ProbeChanger appends its name to a shared log string on every run, so each case
 * compares that log once after AddChanger and again after each Update. AddChanger runs a new
 * changer once with a time step of 0, which shows in the log as "A0". The control deletes its
 * changers itself, both in ClearChangers and when it is destroyed.
 */
#include "gui/gui_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "gui/gui_changer.h"

namespace {

// A changer that writes its name into a log each time it runs ("A", or "A0"
// for a run with a time step of 0) and finishes after `lifetime` runs with
// a real time step.
class ProbeChanger : public GUIChanger {
 public:
  // blocking is a member of the base class, so it is set in the constructor body rather than in
  // the initializer list.
  ProbeChanger(char name, int lifetime, bool block, std::string& log) : name_(name), lifetime_(lifetime), log_(log) {
    blocking = block;
  }
  // A run with a time step of 0 logs "0" and does not count towards lifetime. A changer with
  // lifetime 0 therefore reports finished on its very first run, the one AddChanger makes.
  bool Update(float dt, GUIControl*) override {
    log_ += name_;
    if (dt == 0.0f) {
      log_ += '0';
    } else {
      ++runs_;
    }
    return runs_ >= lifetime_;
  }

 private:
  char name_;
  int lifetime_;
  int runs_ = 0;
  std::string& log_;
};

struct ChangerSpec {
  char name;
  int lifetime;  // runs with dt > 0 until it finishes; 1000 for "never"
  bool blocking;
};

}  // namespace

TEST(GUIControl, ChangerPassRunsInOrderAndStopsAfterABlockingOne) {
  struct Case {
    const char* what;
    std::vector<ChangerSpec> changers;
    const char* onAdd;                // what AddChanger ran
    std::vector<std::string> frames;  // what each Update ran
  };
  // Trace of the first case: in frame 1, A makes its first run and B is held back. In frame 2, A
  // reaches its lifetime of 2 and finishes, but B is still held in that frame. From frame 3 only B
  // runs.
  const Case cases[] = {
      {"blocking first: B waits, also in the frame in which A finishes",
       {{'A', 2, true}, {'B', 1000, false}},
       "A0B0",
       {"A", "A", "B", "B"}},
      {"blocking second: A and B run together, C waits for B",
       {{'A', 1000, false}, {'B', 2, true}, {'C', 1000, false}},
       "A0B0C0",
       {"AB", "AB", "AC", "AC"}},
      {"finished in AddChanger: stays, runs once more in the next update and goes",
       {{'A', 0, false}, {'B', 1, false}},
       "A0B0",
       {"AB", ""}},
      {"a blocking changer that never finishes holds the rest for good",
       {{'A', 1000, true}, {'B', 1, false}},
       "A0B0",
       {"A", "A", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    GUIControl control;
    for (const ChangerSpec& s : c.changers) control.AddChanger(new ProbeChanger(s.name, s.lifetime, s.blocking, log));
    EXPECT_EQ(log, c.onAdd);
    for (const std::string& frame : c.frames) {
      log.clear();
      // The time step of 16 is above 0, so every one of these runs counts towards a changer's
      // lifetime.
      control.Update(16);
      EXPECT_EQ(log, frame);
    }
  }
}

// hasChangers records whether the list was non-empty when the last Update began, not whether it is
// non-empty now.
TEST(GUIControl, HasChangersTellsWhetherTheLastUpdateBeganWithAny) {
  std::string log;
  GUIControl control;
  control.Update(16);
  EXPECT_FALSE(control.hasChangers);
  control.AddChanger(new ProbeChanger('A', 1, false, log));
  control.Update(16);  // A finishes here...
  EXPECT_TRUE(control.hasChangers);  // ...but the update began with it
  EXPECT_TRUE(control.changers.empty());
  control.Update(16);
  EXPECT_FALSE(control.hasChangers);
}

TEST(GUIControl, ChangersAreDeletedWithTheControlAndByClearChangers) {
  // Counted keeps a count of the instances still alive, so the test can see each deletion the
  // control makes.
  struct Counted : GUIChanger {
    explicit Counted(int& live) : live_(live) { ++live_; }
    ~Counted() override { --live_; }
    bool Update(float, GUIControl*) override { return false; }
    int& live_;
  };
  int live = 0;
  {
    GUIControl control;
    control.AddChanger(new Counted(live));
    control.AddChanger(new Counted(live));
    control.ClearChangers();
    EXPECT_EQ(live, 0);
    control.AddChanger(new Counted(live));
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

// SetPosSize(10, 20, 5, 5) gives x1 = 10 + 5 and y1 = 20 + 5. SizeToSprite with a 32 x 16 sprite
// gives x1 = 10 + 32 = 42 and y1 = 20 - 16 = 4. After Move(-10, 6) the rect spans x 0..32 and y
// 26..10, so its centre is (16, 18).
TEST(GUIControl, GeometryOperations) {
  Sprite sprite;
  sprite.u0 = 0.25f, sprite.v0 = 0.5f, sprite.u1 = 0.75f, sprite.v1 = 1.0f;
  sprite.width = 32, sprite.height = 16;

  GUIControl control;
  control.SetPosSize(10, 20, 5, 5);
  EXPECT_FLOAT_EQ(control.rect.x1, 15);
  EXPECT_FLOAT_EQ(control.rect.y1, 25);
  control.SizeToSprite();  // no sprite yet: unchanged
  EXPECT_FLOAT_EQ(control.rect.x1, 15);

  control.SetSprite(&sprite);
  EXPECT_FLOAT_EQ(control.uv.x0, 0.25f);
  EXPECT_FLOAT_EQ(control.uv.y1, 1.0f);
  control.SizeToSprite();
  EXPECT_FLOAT_EQ(control.rect.x1, 42);
  EXPECT_FLOAT_EQ(control.rect.y1, 4);  // y0 is now the upper edge

  control.SetSprite(nullptr);
  EXPECT_EQ(control.sprite, nullptr);
  EXPECT_FLOAT_EQ(control.uv.x0, 0.25f);  // the old uv stays

  control.Move(Point{-10, 6});
  EXPECT_FLOAT_EQ(control.rect.x0, 0);
  EXPECT_FLOAT_EQ(control.rect.y0, 26);
  EXPECT_FLOAT_EQ(control.GetCenter().x, 16);
  EXPECT_FLOAT_EQ(control.GetCenter().y, 18);

  control.color = 0xFF123456;
  // SetAlpha replaces only the top byte of the colour, so 0xFF123456 becomes 0x40123456.
  control.SetAlpha(0x40);
  EXPECT_EQ(control.color, 0x40123456u);
}
