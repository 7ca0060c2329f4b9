// The real quiz scene as authored: four panels waiting off screen to the right, each with a
// right card showing the panel's shadow picture and a wrong card showing something else, bound
// to the manager's handlers (the wrong ones also to their wiggle), none usable before its panel
// has arrived, cards a finger can hit, and the next button hidden and bound to NextScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/levels/quiz/mini_game_manager.h"
#include "game/levels/quiz/wiggle.h"
#include "support/real_scene.h"

namespace hw {
namespace {

constexpr int kQuizScene = 11;
constexpr float kWidestHalfScreen = 1170;  // a 19.5:9 phone shows x in ±1170
constexpr float kFingerSize = 160;

class QuizScene : public test::RealScene {};

TEST_F(QuizScene, FourPanelsWaitOffScreenWithARightAndAWrongCardEach) {
  ASSERT_TRUE(boot(kQuizScene));
  MiniGameManager* m = world().findComponent<MiniGameManager>(true);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->panels.size(), static_cast<std::size_t>(MiniGameManager::kPanels));
  const Handle<Button>* cards[][2] = {{&m->Panel1Correct, &m->Panel1Wrong},
                                      {&m->Panel2Correct, &m->Panel2Wrong},
                                      {&m->Panel3Correct, &m->Panel3Wrong},
                                      {&m->Panel4Correct, &m->Panel4Wrong}};
  std::set<std::string> shadows;
  for (int k = 0; k < MiniGameManager::kPanels; ++k) {
    SCOPED_TRACE("panel " + std::to_string(k + 1));
    Object* panel = m->panels[k].get();
    ASSERT_NE(panel, nullptr);
    // Panel 1 has had one frame of its slide; the others wait where they were authored.
    EXPECT_GT(panel->localPosition().x - 400, kWidestHalfScreen) << "off the widest screen";
    Object* shadow = panel->find("Frame/Shadow");
    ASSERT_NE(shadow, nullptr);
    const std::string thing = shadow->getComponent<Image>()->sprite().name;
    EXPECT_TRUE(shadows.insert(thing).second) << thing << " is asked twice";

    Button* right = cards[k][0]->get();
    Button* wrong = cards[k][1]->get();
    ASSERT_TRUE(right && wrong);
    EXPECT_EQ(right->object().parent(), panel);
    EXPECT_EQ(wrong->object().parent(), panel);
    const std::string call = "MiniGameManager.Panel" + std::to_string(k + 1) + "CORRECT";
    EXPECT_TRUE(right->calls(call)) << call;
    EXPECT_TRUE(wrong->calls("MiniGameManager.Panel1WRONG"));
    EXPECT_TRUE(wrong->calls("Wiggle.Play"));
    EXPECT_NE(wrong->object().getComponent<Wiggle>(), nullptr);
    EXPECT_FALSE(right->interactable);
    EXPECT_FALSE(wrong->interactable);
    EXPECT_EQ(right->object().find("Picture")->getComponent<Image>()->sprite().name, thing)
        << "the right card is the shadow's thing";
    EXPECT_NE(wrong->object().find("Picture")->getComponent<Image>()->sprite().name, thing);
    for (Button* card : {right, wrong}) {
      Vec2 size = card->object().getComponent<Image>()->size;
      EXPECT_GE(std::min(size.x, size.y), kFingerSize) << card->object().path();
    }
  }
  ASSERT_TRUE(m->Moveit && m->text && m->Ribbons && m->Next);
  EXPECT_TRUE(m->text->activeSelf());
  EXPECT_FALSE(m->Next->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*m->Next, "MiniGameManager.NextScene"));
}

// Through the pause after a right answer, both cards stop answering, but the chosen one stays
// bright with its tick while the other greys out (both greyed looked like the game had hung).
TEST_F(QuizScene, TheChosenCardStaysBrightAndTickedWhileTheOtherGreys) {
  ASSERT_TRUE(boot(kQuizScene));
  MiniGameManager* m = world().findComponent<MiniGameManager>(true);
  ASSERT_NE(m, nullptr);
  runtime().runSeconds(1.1);  // panel 1 has arrived
  Button& right = *m->Panel1Correct;
  Button& wrong = *m->Panel1Wrong;
  Object* tick = right.object().find(MiniGameManager::kChosenMark);
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(tick->activeSelf()) << "before the answer";
  ASSERT_TRUE(right.isClickable());
  right.click();
  runtime().runSeconds(1);  // in the pause
  EXPECT_FALSE(right.isClickable());
  EXPECT_FALSE(wrong.isClickable());
  EXPECT_TRUE(tick->activeInHierarchy());
  const Color white{1, 1, 1, 1};
  EXPECT_EQ(displayColor(*right.object().getComponent<Graphic>()), white) << "the card";
  EXPECT_EQ(displayColor(*right.object().find("Picture")->getComponent<Graphic>()), white)
      << "its picture";
  EXPECT_NE(displayColor(*wrong.object().getComponent<Graphic>()), white) << "the other greys";
}

}  // namespace
}  // namespace hw
