// The picture quiz on a cut-down fixture: panel 1 sliding in before its answers count, wrong
// answers that only buzz and wiggle, the pause and the slide after each right answer, the end
// after the fourth, and the next button's way home.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/ui/button.h"
#include "game/levels/quiz/mini_game_manager.h"
#include "game/shell/loading_scene.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

using M = MiniGameManager;
constexpr int kQuizScene = 2;
constexpr int kLoadingScene = 1;
constexpr float kMargin = 0.1f;

class Quiz : public test::RoomFixture {
 public:
  Quiz() : RoomFixture("quiz", kQuizScene) {}

  M& manager() { return *world().findComponent<M>(true); }
  Object& panel(int k) { return *manager().panels[k]; }
  float panelX(int k) { return panel(k).localPosition().x; }
  Button& right(int k) { return *panel(k).find("Right")->getComponent<Button>(); }
  Button& wrong(int k) { return *panel(k).find("Wrong")->getComponent<Button>(); }
  bool answerable(int k) { return right(k).interactable && wrong(k).interactable; }
  float moveitX() { return manager().Moveit->position().x; }
  bool ribbons() { return manager().Ribbons->isPlaying(); }
  void seconds(float s) { runtime().runSeconds(s); }

  // Panel 1 in, then the right answers of panels 1 to `upTo`, each to its end.
  void solveUpTo(int upTo) {
    seconds(M::kEnterSeconds + kMargin);
    for (int k = 0; k < upTo; ++k) {
      right(k).click();
      seconds(M::kPauseSeconds + M::kSlideSeconds + kMargin);
    }
  }
};

TEST(Quiz, PanelOneSlidesInOverOneSecondBeforeItsAnswersCount) {
  Quiz quiz;
  ASSERT_TRUE(quiz.booted());
  for (int k = 1; k < M::kPanels; ++k) EXPECT_FLOAT_EQ(quiz.panelX(k), 1800) << "panel " << k;
  EXPECT_FALSE(quiz.answerable(0));
  quiz.seconds(M::kEnterSeconds / 2);
  EXPECT_GT(quiz.panelX(0), 0) << "still on its way";
  quiz.right(0).click();  // too early: the button does not take it
  EXPECT_TRUE(quiz.manager().text->activeSelf());
  EXPECT_FALSE(quiz.ribbons());
  quiz.seconds(M::kEnterSeconds / 2 + kMargin);
  EXPECT_FLOAT_EQ(quiz.panelX(0), 0);
  EXPECT_TRUE(quiz.answerable(0));
  for (int k = 1; k < M::kPanels; ++k) EXPECT_FALSE(quiz.answerable(k)) << "panel " << k;
}

// On every panel a wrong answer, given again and again, plays "Buzzer" and shakes its card
// back to rest; nothing else moves, stops or changes.
TEST(Quiz, WrongAnswersOnlyBuzzAndWiggleTheirCard) {
  for (int k = 0; k < M::kPanels; ++k) {
    SCOPED_TRACE("panel " + std::to_string(k + 1));
    Quiz quiz;
    quiz.solveUpTo(k);
    ASSERT_TRUE(quiz.answerable(k));
    const float moveit = quiz.moveitX();
    const bool textShown = quiz.manager().text->activeSelf();
    Object& card = quiz.wrong(k).object();
    for (int press = 0; press < 3; ++press) {
      test::RoomFixture::silence();
      quiz.wrong(k).click();
      EXPECT_TRUE(test::RoomFixture::playing("Buzzer"));
      quiz.seconds(0.1f);
      EXPECT_GT(std::abs(card.localRotation().z), 1.f) << "the card shakes";
    }
    quiz.seconds(0.5f);
    EXPECT_FLOAT_EQ(card.localRotation().z, 0) << "and comes back to rest";
    EXPECT_FALSE(test::RoomFixture::playing("Complete"));
    EXPECT_FALSE(test::RoomFixture::playing("Touch"));
    EXPECT_FALSE(quiz.ribbons());
    EXPECT_TRUE(quiz.answerable(k));
    EXPECT_FLOAT_EQ(quiz.panelX(k), 0);
    EXPECT_FLOAT_EQ(quiz.moveitX(), moveit);
    EXPECT_EQ(quiz.manager().text->activeSelf(), textShown);
    EXPECT_FALSE(quiz.manager().Next->activeSelf());
  }
}

// Panels 1 to 3: the sounds, the line hidden at the first, the buttons off at once, the
// ribbons, Moveit's 2 s (to world x 1 after panel 1, to 0 after the others), then the 0.6 s
// slide, after which the next panel's buttons take answers.
TEST(Quiz, ARightAnswerPausesTwoSecondsThenSlidesTheNextPanelIn) {
  Quiz quiz;
  quiz.solveUpTo(0);
  for (int k = 0; k < M::kPanels - 1; ++k) {
    SCOPED_TRACE("panel " + std::to_string(k + 1));
    test::RoomFixture::silence();
    quiz.right(k).click();
    EXPECT_TRUE(test::RoomFixture::playing("Complete"));
    EXPECT_TRUE(test::RoomFixture::playing("Touch"));
    EXPECT_FALSE(quiz.manager().text->activeSelf());
    EXPECT_FALSE(quiz.answerable(k)) << "a right answer cannot be given twice";
    EXPECT_TRUE(quiz.ribbons());

    quiz.seconds(M::kPauseSeconds - kMargin);
    EXPECT_FLOAT_EQ(quiz.panelX(k), 0) << "waits through the pause";
    EXPECT_FLOAT_EQ(quiz.panelX(k + 1), 1800);
    quiz.seconds(kMargin + M::kSlideSeconds / 2);
    EXPECT_FLOAT_EQ(quiz.moveitX(), k == 0 ? 1.f : 0.f);
    EXPECT_LT(quiz.panelX(k), 0) << "sliding out";
    EXPECT_FALSE(quiz.answerable(k + 1)) << "not before it has arrived";
    quiz.seconds(M::kSlideSeconds / 2 + kMargin);
    EXPECT_FLOAT_EQ(quiz.panelX(k), M::kOutX);
    EXPECT_FLOAT_EQ(quiz.panelX(k + 1), 0);
    EXPECT_TRUE(quiz.answerable(k + 1));
    EXPECT_FALSE(quiz.manager().Next->activeSelf());
  }
}

TEST(Quiz, TheFourthAnswerPlaysCompleteTwoSecondsLaterWithTheNextButton) {
  Quiz quiz;
  quiz.solveUpTo(3);
  test::RoomFixture::silence();
  quiz.right(3).click();
  EXPECT_TRUE(test::RoomFixture::playing("Touch"));
  EXPECT_FALSE(test::RoomFixture::playing("Complete")) << "kept for the end";
  EXPECT_TRUE(quiz.ribbons());
  EXPECT_FALSE(quiz.answerable(3));
  quiz.seconds(M::kPauseSeconds - kMargin);
  EXPECT_FALSE(quiz.manager().Next->activeSelf());
  EXPECT_TRUE(quiz.right(3).object().activeSelf());
  quiz.seconds(2 * kMargin);
  EXPECT_TRUE(quiz.manager().Next->activeSelf());
  EXPECT_TRUE(test::RoomFixture::playing("Complete"));
  EXPECT_FALSE(quiz.right(3).object().activeSelf());
  EXPECT_FALSE(quiz.wrong(3).object().activeSelf());
  EXPECT_FLOAT_EQ(quiz.moveitX(), 0);
  EXPECT_FLOAT_EQ(quiz.panelX(3), 0) << "the last panel stays";
}

TEST(Quiz, NextStoresHomeAndOpensTheLoadingScreen) {
  Quiz quiz;
  quiz.solveUpTo(4);
  ASSERT_TRUE(quiz.manager().Next->activeSelf());
  LoadingScene::sceneInd = 7;
  test::RoomFixture::silence();
  quiz.manager().Next->getComponent<Button>()->click();
  EXPECT_TRUE(test::RoomFixture::playing("Clicked"));
  EXPECT_EQ(LoadingScene::sceneInd, M::kHomeScene);
  quiz.runtime().frame();
  EXPECT_EQ(quiz.world().sceneIndex(), kLoadingScene);
}

}  // namespace
}  // namespace hw
