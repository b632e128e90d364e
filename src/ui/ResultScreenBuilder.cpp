#include "ui/ResultScreenBuilder.h"

#include <memory>

#include "audio_text/Localizator.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/SpriteFactory.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "ui/UIBubbleAnimation.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIParticle.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIParticlesAnimation.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScaleButtonAnimation.h"
#include "ui/UIScaleManager.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

// The screen's palette: deep blue cards, warm gold for what the player earned.
constexpr Color kDim{0.03f, 0.05f, 0.12f, 0.78f};
constexpr Color kCardTop{0.22f, 0.36f, 0.78f};
constexpr Color kCardBottom{0.12f, 0.18f, 0.46f};
constexpr Color kGold{1.0f, 0.80f, 0.22f};
constexpr Color kSlot{0.09f, 0.13f, 0.33f};
constexpr Color kInk{0.05f, 0.07f, 0.2f, 0.55f};
constexpr Color kSoftText{0.86f, 0.91f, 1.0f};

// Sprites are drawn once per screen and shared by every image that shows them.
struct Art {
  SpritePtr card = SpriteFactory::GradientPanel(96, 96, 36, kCardTop, kCardBottom);
  SpritePtr ribbon = SpriteFactory::GradientPanel(64, 64, 26, Color(1.0f, 0.62f, 0.2f), Color(0.9f, 0.32f, 0.16f));
  SpritePtr green = SpriteFactory::GradientPanel(64, 64, 30, Color(0.46f, 0.86f, 0.36f), Color(0.2f, 0.62f, 0.22f));
  SpritePtr orange = SpriteFactory::GradientPanel(64, 64, 30, Color(1.0f, 0.7f, 0.3f), Color(0.92f, 0.44f, 0.14f));
  SpritePtr teal = SpriteFactory::GradientPanel(64, 64, 28, Color(0.3f, 0.85f, 0.8f), Color(0.1f, 0.55f, 0.62f));
  SpritePtr rounded = SpriteFactory::RoundedRect(48, 48, 18);
  SpritePtr piece = SpriteFactory::RoundedRect(16, 16, 4);
  SpritePtr circle = SpriteFactory::Circle(128);
  SpritePtr ring = SpriteFactory::Ring(128, 10.0f);
  SpritePtr star = SpriteFactory::Star(128);
  SpritePtr coin = SpriteFactory::Coin(96);
  SpritePtr gear = SpriteFactory::Gear(96);
};

RectTransform& Box(Engine& engine, Transform& parent, const char* name, Vector2 pos, Vector2 size,
                    Vector2 anchor = {0.5f, 0.5f}) {
  auto& rt = engine.CreateGameObject(name, &parent).AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

RectTransform& Stretch(Engine& engine, Transform& parent, const char* name) {
  auto& rt = engine.CreateGameObject(name, &parent).AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({0, 0});
  rt.SetAnchoredPosition({0, 0});
  return rt;
}

Image& Picture(Engine& engine, Transform& parent, const char* name, Vector2 pos, Vector2 size, SpritePtr sprite,
               Color color, bool sliced = false) {
  auto& image = Box(engine, parent, name, pos, size).gameObject().AddComponent<Image>();
  image.sprite = std::move(sprite);
  image.color = color;
  image.type = sliced ? Image::Type::Sliced : Image::Type::Simple;
  image.raycastTarget = false;
  return image;
}

Text& Label(Engine& engine, Transform& parent, const char* name, Vector2 pos, Vector2 size, int fontSize,
            Color color, bool bold, Text::Anchor alignment = Text::Anchor::MiddleCenter) {
  auto& text = Box(engine, parent, name, pos, size).gameObject().AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.bold = bold;
  text.alignment = alignment;
  text.raycastTarget = false;
  return text;
}

void Shadowed(Text& text, Vector2 distance = {2, -3}) {
  auto& outline = text.gameObject().AddComponent<Outline>();
  outline.effectColor = kInk;
  outline.effectDistance = distance;
}

UITextButton& MakeButton(Engine& engine, Transform& parent, const char* name, Vector2 pos, Vector2 size,
                         const SpritePtr& face) {
  GameObject& go = Box(engine, parent, name, pos, size).gameObject();
  auto& image = go.AddComponent<Image>();
  image.sprite = face;
  image.type = Image::Type::Sliced;
  // A dark copy just below the face reads as the button's edge.
  auto& edge = go.AddComponent<Outline>();
  edge.effectColor = Color(0.02f, 0.05f, 0.15f, 0.55f);
  edge.effectDistance = {0, -5};
  go.AddComponent<Button>().targetGraphic = &image;
  auto& button = go.AddComponent<UITextButton>();
  Text& label = Label(engine, go.transform(), "Label", {0, 2}, {size.x - 24, size.y - 12}, 34, Color::white(), true);
  label.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(label);
  button.label = &label;
  button.outline = label.gameObject().GetComponent<Outline>();
  button.defaultColor = kInk;
  auto& swell = go.AddComponent<UIScaleButtonAnimation>();
  swell.button = &button;
  swell.rectTransform = &RectTransform::Ensure(go);
  return button;
}

// A card with a soft drop shadow; content goes under the returned card. Sideways
// the card takes `wide`, its shadow following.
RectTransform& Card(Engine& engine, Transform& view, Vector2 size, Vector2 wide, UIOrientationLayout& layout,
                    const Art& art) {
  const Vector2 shadowGrowth{16, 16};
  Image& shadow =
      Picture(engine, view, "Shadow", {0, -14}, size + shadowGrowth, art.rounded, Color(0, 0, 0, 0.35f), true);
  layout.AddLandscape(shadow.rectTransform(), {0, -14}, wide + shadowGrowth);
  Image& card = Picture(engine, view, "Card", {0, 0}, size, art.card, Color::white(), true);
  layout.AddLandscape(card.rectTransform(), {0, 0}, wide);
  card.raycastTarget = true;  // taps on the card never reach the table
  auto& rim = card.gameObject().AddComponent<Outline>();
  rim.effectColor = Color(0.55f, 0.7f, 1.0f, 0.35f);
  rim.effectDistance = {2, -2};
  return card.rectTransform();
}

// A ribbon across the card's top edge that widens with its text.
void Ribbon(Engine& engine, Transform& card, float y, float wideY, UIDynamicLabel& header, UIOrientationLayout& layout,
            const Art& art) {
  Image& ribbon = Picture(engine, card, "Ribbon", {0, y}, {360, 96}, art.ribbon, Color::white(), true);
  layout.AddLandscape(ribbon.rectTransform(), {0, wideY});
  Text& text = Label(engine, ribbon.transform(), "Header", {0, 3}, {0, 0}, 44, Color::white(), true);
  auto& rt = text.rectTransform();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({-40, 0});
  text.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(text, {2, -4});
  header.background = &ribbon.gameObject();
  header.transform = &ribbon.rectTransform();
  header.label = &text;
  header.dynamicWidth = {true, 96.0f};
}

Template Icon(const char* name, SpritePtr sprite, Color color, float size, Range::Float spin) {
  return {name, [sprite, color, size, spin](GameObject& go) {
            auto& root = go.AddComponent<RectTransform>();
            root.SetSizeDelta({0, 0});
            Engine& engine = go.engine();
            auto& look = Picture(engine, go.transform(), "Look", {0, 0}, {size, size}, sprite, color);
            auto& particle = go.AddComponent<UIParticle>();
            particle.particleTransform = &look.rectTransform();
            particle.movingCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
            particle.scaleCurve = AnimationCurve({{0, 0.4f, 0, 6}, {0.2f, 1.25f, 0, 0}, {0.85f, 1.0f, 0, 0}, {1, 0.6f, -3, 0}});
            particle.rotationSpeed = spin;
          }};
}

// Reward icons by Reward::Type: stars, coins, boosters. `targets` are where they land.
void RewardFlights(UIParticlesAnimation& flights, const std::vector<GameObject*>& targets, const Art& art) {
  flights.lifeTime = {0.7f, 1.1f};
  flights.spread = 260.0f;
  flights.elements = {
      {targets[0], Icon("ResultStarIcon", art.star, kGold, 72, {120, 240})},
      {targets[1], Icon("ResultCoinIcon", art.coin, Color::white(), 64, {0, 60})},
      {targets[2], Icon("ResultBoosterIcon", art.gear, Color(0.75f, 0.5f, 1.0f), 64, {90, 180})},
  };
}

void TutorialPanel(Engine& engine, Transform& screen, UIResultScreen::UITutorialView& view, UIOrientationLayout& layout,
                   const Art& art) {
  RectTransform& root = Box(engine, screen, "TutorialPanel", {0, 0}, {600, 440});
  view.background = &root.gameObject();
  RectTransform& card = Card(engine, root.transform(), {600, 440}, {600, 440}, layout, art);
  Text& text = Label(engine, card.transform(), "Header", {0, 70}, {520, 200}, 42, Color::white(), true);
  Shadowed(text, {2, -4});
  view.header.background = &text.gameObject();
  view.header.transform = &text.rectTransform();
  view.header.label = &text;
  view.button = &MakeButton(engine, card.transform(), "NextButton", {0, -120}, {300, 100}, art.green);
}

// Upright the stars stand above the tip and the buttons; sideways the stars and the
// tip share the top row of a wide card, the buttons below them, so that the card
// stays clear of the news line at the top of the screen.
void ChallengePanel(Engine& engine, Transform& screen, UIResultScreen::UIChallengesView& view,
                    UIOrientationLayout& layout, const Art& art) {
  RectTransform& root = Box(engine, screen, "ChallengePanel", {0, -20}, {620, 700});
  view.background = &root.gameObject();
  const Vector2 wide{1040, 520};
  layout.AddLandscape(root, {0, -60}, wide);
  RectTransform& card = Card(engine, root.transform(), {620, 700}, wide, layout, art);
  Ribbon(engine, card.transform(), 350, wide.y / 2, view.header, layout, art);
  // Four star slots on a darker shelf, the middle two raised like a podium.
  const Vector2 shelf{0, 165}, wideShelf{-220, 70};
  Image& shelfImage = Picture(engine, card.transform(), "Shelf", shelf, {540, 190}, art.rounded,
                              Color(kSlot.r, kSlot.g, kSlot.b, 0.7f), true);
  layout.AddLandscape(shelfImage.rectTransform(), wideShelf);
  const float xs[] = {-195, -65, 65, 195};
  const float ys[] = {-15, 10, 10, -15};
  for (int i = 0; i < 4; ++i) {
    Vector2 upright = shelf + Vector2{xs[i], ys[i]}, sideways = wideShelf + Vector2{xs[i], ys[i]};
    Image& glow =
        Picture(engine, card.transform(), "StarGlow", upright, {150, 150}, art.circle, Color(1, 0.85f, 0.4f, 0.10f));
    layout.AddLandscape(glow.rectTransform(), sideways);
    Image& star = Picture(engine, card.transform(), "Star", upright, {118, 118}, art.star, kSlot);
    layout.AddLandscape(star.rectTransform(), sideways);
    auto& edge = star.gameObject().AddComponent<Outline>();
    edge.effectColor = Color(0.02f, 0.04f, 0.12f, 0.6f);
    edge.effectDistance = {2, -3};
    view.progressView.icons.push_back(&star);
  }
  view.progressView.blank = art.star;
  view.progressView.filled = art.star;
  view.progressView.blankColor = Color(0.16f, 0.22f, 0.48f);
  view.progressView.filledColor = kGold;
  Text& tip = Label(engine, card.transform(), "Tip", {0, -10}, {520, 130}, 27, kSoftText, false);
  layout.AddLandscape(tip.rectTransform(), {280, 70}, Vector2{420, 190});
  view.tips = &tip;
  view.replayButton = &MakeButton(engine, card.transform(), "ReplayButton", {-140, -235}, {250, 100}, art.orange);
  view.doneButton = &MakeButton(engine, card.transform(), "NextButton", {140, -235}, {250, 100}, art.green);
  layout.AddLandscape(RectTransform::Ensure(view.replayButton->gameObject()), {-140, -170});
  layout.AddLandscape(RectTransform::Ensure(view.doneButton->gameObject()), {140, -170});
}

void Trophy(Engine& engine, Transform& card, UIView& view, const char* name, bool win, UIOrientationLayout& layout,
            const Art& art) {
  RectTransform& root = Box(engine, card, name, {0, 230}, {260, 260});
  layout.AddLandscape(root, {-300, 10});
  view.background = &root.gameObject();
  Transform& t = root.transform();
  if (win) {
    Picture(engine, t, "Glow", {0, 0}, {300, 300}, art.circle, Color(1.0f, 0.85f, 0.35f, 0.22f));
    Picture(engine, t, "Disc", {0, 0}, {200, 200}, art.circle, Color(0.98f, 0.62f, 0.14f));
    Picture(engine, t, "Ring", {0, 0}, {214, 214}, art.ring, Color(1.0f, 0.93f, 0.6f));
    Image& star = Picture(engine, t, "Star", {0, 4}, {150, 150}, art.star, Color(1.0f, 0.95f, 0.7f));
    star.gameObject().AddComponent<Outline>().effectColor = Color(0.6f, 0.3f, 0.0f, 0.6f);
  } else {
    Picture(engine, t, "Glow", {0, 0}, {280, 280}, art.circle, Color(0.5f, 0.6f, 0.9f, 0.14f));
    Picture(engine, t, "Disc", {0, 0}, {200, 200}, art.circle, Color(0.32f, 0.38f, 0.56f));
    Picture(engine, t, "Ring", {0, 0}, {214, 214}, art.ring, Color(0.66f, 0.72f, 0.84f));
    Picture(engine, t, "Star", {0, 4}, {140, 140}, art.star, Color(0.62f, 0.67f, 0.78f));
  }
}

RectTransform& RankRow(Engine& engine, Transform& card, UIResultScreen::UIMultiplayerView::UIRankView& rank,
                       const Art& art) {
  RectTransform& row = Box(engine, card, "Rank", {0, -110}, {520, 110});
  Transform& t = row.transform();
  // The bar first, so the badge overlaps its left end.
  Picture(engine, t, "Track", {50, 0}, {420, 44}, art.rounded, kSlot, true);
  Image& fill = Picture(engine, t, "Fill", {50, 0}, {404, 28}, nullptr, Color(0.4f, 0.9f, 0.5f));
  fill.type = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.fillOrigin = 0;
  fill.fillAmount = 0.0f;
  Picture(engine, t, "Shine", {50, 7}, {404, 8}, nullptr, Color(1, 1, 1, 0.16f));
  RectTransform& badge = Box(engine, t, "Badge", {-205, 0}, {110, 110});
  Picture(engine, badge.transform(), "Disc", {0, 0}, {110, 110}, art.circle, Color(0.3f, 0.56f, 1.0f));
  Picture(engine, badge.transform(), "Ring", {0, 0}, {110, 110}, art.ring, kGold);
  Text& number = Label(engine, badge.transform(), "Number", {0, 2}, {100, 80}, 46, Color::white(), true);
  number.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(number);
  auto& pop = badge.gameObject().AddComponent<UIBubbleAnimation>();
  pop.time = 0.35f;
  pop.elements.push_back({{&badge}, AnimationCurve({{0, 1, 0, 0}, {0.35f, 1.3f, 0, 0}, {1, 1, 0, 0}})});
  rank.label.view = &number;
  rank.label.animation = &pop;
  rank.bar.view = &fill;
  rank.bar.time = 1.5f;
  return row;
}

void Confetti(Engine& engine, UIParticleSystem& fx, RectTransform& back, RectTransform& front, const Art& art) {
  fx.background = &back;
  fx.foreground = &front;
  SpritePtr piece = art.piece;
  fx.prefab = {"ConfettiPiece", [piece](GameObject& go) {
                 auto& image = go.AddComponent<Image>();
                 image.sprite = piece;
                 image.raycastTarget = false;
               }};
  fx.count = 72;
  fx.angle = 150.0f;
  fx.radius = 30.0f;
  fx.time = {1.8f, 2.8f};
  fx.velocity = {450.0f, 850.0f};
  fx.size = {14.0f, 24.0f};
  fx.gravity = {0.0f, -420.0f};
  fx.damping = AnimationCurve::EaseInOut(0, 0, 0.6f, 1);
  fx.scale = AnimationCurve({{0, 1, 0, 0}, {0.8f, 1, 0, 0}, {1, 0, 0, 0}});
  fx.colors = {Color(1.0f, 0.35f, 0.4f), Color(1.0f, 0.8f, 0.2f), Color(0.35f, 0.85f, 0.45f),
               Color(0.3f, 0.7f, 1.0f),  Color(0.8f, 0.45f, 1.0f), Color(1.0f, 0.6f, 0.25f)};
  (void)engine;
}

// Upright the trophy stands above the prize, the rank and the button; sideways the
// trophy takes the left of a wide card and the rest a column on its right.
void OnlinePanel(Engine& engine, Transform& screen, UIResultScreen::UIMultiplayerView& view,
                 UIOrientationLayout& layout, const Art& art) {
  RectTransform& root = Box(engine, screen, "OnlinePanel", {0, -30}, {620, 860});
  view.background = &root.gameObject();
  const Vector2 wide{1100, 540};
  layout.AddLandscape(root, {0, -60}, wide);
  RectTransform& card = Card(engine, root.transform(), {620, 860}, wide, layout, art);
  Trophy(engine, card.transform(), view.winView, "WinTrophy", true, layout, art);
  Trophy(engine, card.transform(), view.loseView, "LossTrophy", false, layout, art);
  Ribbon(engine, card.transform(), 430, wide.y / 2, view.header, layout, art);
  const float column = 230;
  Image& pill = Picture(engine, card.transform(), "RewardPill", {0, 45}, {380, 84}, art.rounded,
                        Color(kSlot.r, kSlot.g, kSlot.b, 0.75f), true);
  layout.AddLandscape(pill.rectTransform(), {column, 135});
  Text& reward = Label(engine, card.transform(), "Reward", {0, 47}, {360, 80}, 46, kGold, true);
  layout.AddLandscape(reward.rectTransform(), {column, 137});
  reward.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(reward);
  view.rewardLabel = &reward;
  layout.AddLandscape(RankRow(engine, card.transform(), view.rankView, art), {column, 0});
  view.doneButton = &MakeButton(engine, card.transform(), "NextButton", {0, -320}, {300, 100}, art.green);
  layout.AddLandscape(RectTransform::Ensure(view.doneButton->gameObject()), {column, -160});
}

void News(Engine& engine, Transform& screen, UIDynamicMessageView& news, const Art& art) {
  Image& pill = Picture(engine, screen, "News", {0, -120}, {420, 76}, art.teal, Color::white(), true);
  auto& rt = pill.rectTransform();
  rt.SetAnchors({0.5f, 1}, {0.5f, 1});
  rt.SetAnchoredPosition({0, -120});
  Text& text = Label(engine, pill.transform(), "Text", {0, 2}, {0, 0}, 30, Color::white(), true);
  text.rectTransform().SetAnchors({0, 0}, {1, 1});
  text.rectTransform().SetSizeDelta({-40, 0});
  text.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(text);
  auto& pop = pill.gameObject().AddComponent<UIBubbleAnimation>();
  pop.time = 0.4f;
  pop.elements.push_back({{&rt}, AnimationCurve({{0, 0.2f, 0, 0}, {0.5f, 1.12f, 0, 0}, {1, 1, 0, 0}})});
  news.background = &pill.gameObject();
  news.transform = &rt;
  news.label = &text;
  news.animation = &pop;
  news.dynamicWidth = {true, 80.0f};
  news.SetVisible(false);
}

}  // namespace

UIResultScreen& BuildResultScreen(Engine& engine, Transform* parent, UIController* root, int sortingOrder) {
  const Art art;
  GameObject& go = engine.CreateGameObject("ResultScreen", parent);
  go.AddComponent<Canvas>().sortingOrder = sortingOrder;
  auto& scaler = go.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {720, 1280};
  go.AddComponent<UIScaleManager>().canvasScaler = &scaler;
  Transform& t = go.transform();
  auto& layout = go.AddComponent<UIOrientationLayout>();

  Image& dim = Stretch(engine, t, "Dim").gameObject().AddComponent<Image>();
  dim.color = kDim;  // also catches taps meant for the table below
  // Confetti starts behind the cards and falls in front of them.
  RectTransform& back = Box(engine, t, "ConfettiBack", {0, 260}, {0, 0});
  auto& screen = go.AddComponent<UIResultScreen>();
  TutorialPanel(engine, t, screen.tutorial, layout, art);
  ChallengePanel(engine, t, screen.challenges, layout, art);
  OnlinePanel(engine, t, screen.multiplayer, layout, art);
  RectTransform& front = Box(engine, t, "ConfettiFront", {0, 260}, {0, 0});
  Confetti(engine, go.AddComponent<UIParticleSystem>(), back, front, art);
  screen.multiplayer.effect = go.GetComponent<UIParticleSystem>();

  // Where the player panel shows stars, money and boosters.
  std::vector<GameObject*> targets;
  const float xs[] = {-200, 0, 200};
  for (float x : xs) targets.push_back(&Box(engine, t, "RewardTarget", {x, -60}, {80, 80}, {0.5f, 1}).gameObject());
  // The flights live outside the panels so that hiding a panel never stops them.
  auto& starFlights = Stretch(engine, t, "ChallengeFlights").gameObject().AddComponent<UIParticlesAnimation>();
  RewardFlights(starFlights, targets, art);
  for (auto& icon : screen.challenges.progressView.icons) starFlights.sources.push_back(&icon->gameObject());
  screen.challenges.animation = &starFlights;
  auto& prizeFlights = Stretch(engine, t, "OnlineFlights").gameObject().AddComponent<UIParticlesAnimation>();
  RewardFlights(prizeFlights, targets, art);
  prizeFlights.sources.push_back(&screen.multiplayer.winView.background->transform().gameObject());
  screen.multiplayer.animation = &prizeFlights;
  News(engine, t, screen.messageView, art);

  auto& appear = go.AddComponent<UIBubbleAnimation>();
  appear.time = 0.3f;
  UIBubbleAnimation::Element cards;
  for (UIView* view : std::initializer_list<UIView*>{&screen.tutorial, &screen.challenges, &screen.multiplayer})
    cards.transforms.push_back(&RectTransform::Ensure(*view->background));
  cards.scaleCurve = AnimationCurve({{0, 0.8f, 0, 0}, {0.6f, 1.04f, 0, 0}, {1, 1, 0, 0}});
  appear.elements.push_back(std::move(cards));
  screen.appearAnimation = &appear;
  screen.rootControler = root;

  screen.tutorial.SetVisible(false);
  screen.challenges.SetVisible(false);
  screen.multiplayer.SetVisible(false);
  screen.SetShow(false);
  return screen;
}

std::vector<ResultScreenSample> ResultScreenSamples() {
  auto visible = [](UIResultScreen& s) {
    if (!s.show()) s.Appear();
  };
  auto tr = [](UIResultScreen& s, const char* tag) { return Localizator::GetTextByTag(s.engine(), tag); };
  return {
      {"plain", [=](UIResultScreen& s) { s.Show(tr(s, "Victory"), [] {}); visible(s); }},
      {"draw", [=](UIResultScreen& s) { s.Show(tr(s, "Draw"), [] {}); visible(s); }},
      {"challenge-stars",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "WellDone"), 0.75f, tr(s, "FourStarsTip"), 2, {0}, [](int) {}, [](bool) {});
         visible(s);
       },
       0.45f},
      {"challenge-none",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "TryAgain"), 0.0f, tr(s, "TwoStarsTip"), 0, {}, [](int) {}, [](bool) {});
         visible(s);
       }},
      {"challenge-news",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "Perfect"), 1.0f, tr(s, "FourStarsTip"), 0, {}, [](int) {}, [](bool) {});
         visible(s);
         s.messageView.Show(tr(s, "NewChallengeUnlocked"));
       }},
      {"online-win",
       [=](UIResultScreen& s) {
         s.Show(true, "+1 500", {1, 1, 1, 0}, [](int) {}, 7, {0.35f, 1.6f}, [](int) {}, [] {}, true);
         visible(s);
       },
       0.9f},
      {"online-loss",
       [=](UIResultScreen& s) {
         s.Show(false, "+50", 4, {0.6f, 0.85f}, [](int) {}, [] {});
         visible(s);
       }},
      {"online-stage",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "TournamentStage0"), "+300", {}, [](int) {}, 3, {0.2f, 0.5f}, [](int) {}, [] {});
         visible(s);
       }},
      {"online-news",
       [=](UIResultScreen& s) {
         s.Show(false, "+50", 4, {0.6f, 0.85f}, [](int) {}, [] {});
         visible(s);
         std::string delay = "12" + tr(s, "Hours") + " 30" + tr(s, "Minutes");
         s.messageView.Show(Strings::Format(tr(s, "NextMatchDelay"), {delay}));
       }},
      {"online-rank",
       [=](UIResultScreen& s) {
         s.Show(true, 12, {0.1f, 0.8f}, [](int) {}, [] {});
         visible(s);
       },
       1.0f},
  };
}

}  // namespace dd
