/*
 * Builds the result screen in code and supplies named sample states of it. BuildResultScreen
 * creates the canvas, then has one function per panel create the objects and store pointers to
 * them in the screen's views, which work on those pointers later. Siblings made later are drawn
 * over earlier ones, so the order of the calls is the layering. Positions are given for the
 * upright screen, and the places for the sideways one are registered with the shared
 * UIOrientationLayout. Flights and the appear animation read pointers that the panels fill in, so
 * they are wired after the panels; the screen is returned hidden.
 */
#include "ui/ResultScreenBuilder.h"

#include <memory>

#include "audio_text/Localizator.h"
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
#include "ui/UIBuilder.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIParticle.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIParticlesAnimation.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScaleButtonAnimation.h"
#include "ui/UIScaleManager.h"
#include "ui/UITextButton.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// The game's theme as this screen uses it: its panel, pills, buttons and palette, so
// the result looks like every other screen. Only the confetti piece is its own.
struct Art {
  // Sprites are held by shared pointer but the theme by reference, so an Art must not outlive its
  // theme. BuildResultScreen keeps one as a local for the length of the build.
  Art(Engine& engine, const UiTheme& t)
      : theme(t),
        ui(engine, t),
        card(t.panel),
        ribbon(t.pill),
        rounded(t.rounded),
        circle(t.circle),
        ring(t.ring),
        star(t.star),
        coin(t.coin),
        gear(t.gear) {}
  const UiTheme& theme;
  // Builds in the theme's look; the builder itself changes nothing of the art.
  mutable UIBuilder ui;
  SpritePtr card;
  SpritePtr ribbon;
  SpritePtr rounded;
  SpritePtr piece = SpriteFactory::RoundedRect(16, 16, 4);
  SpritePtr circle;
  SpritePtr ring;
  SpritePtr star;
  SpritePtr coin;
  SpritePtr gear;
};

// Both anchors sit on one point, so the size delta is the real size and the position is an offset
// from that point, the parent's centre by default. Positive y is up.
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
  // Anchors on opposite corners with a zero size delta make the rectangle follow its parent,
  // whatever the size of the screen.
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
  // Sliced keeps the rounded corners undistorted when a pill or a shelf is stretched; plain icons
  // are scaled as a whole.
  image.type = sliced ? Image::Type::Sliced : Image::Type::Simple;
  // Decoration must not take taps, or it would block whatever lies beneath it. The dim and the
  // buttons do not rely on this helper.
  image.raycastTarget = false;
  return image;
}

Text& Label(Engine& engine, Transform& parent, const char* name, Vector2 pos, Vector2 size, int fontSize, Color color,
            bool bold, Text::Anchor alignment = Text::Anchor::MiddleCenter) {
  auto& text = Box(engine, parent, name, pos, size).gameObject().AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.bold = bold;
  text.alignment = alignment;
  text.raycastTarget = false;
  return text;
}

// An outline shifted by a small distance stands in for a drop shadow; the default puts it 2 to the
// right and 3 down.
void Shadowed(Text& text, const Art& art, Vector2 distance = {2, -3}) {
  auto& outline = text.gameObject().AddComponent<Outline>();
  outline.effectColor = art.theme.textOutline;
  outline.effectDistance = distance;
}

// The theme's text button (go on: primary; again: secondary), swelling when pressed.
UITextButton& MakeButton(Transform& parent, const char* name, Vector2 pos, Vector2 size, Color fill, Color text,
                         const Art& art) {
  UITextButton& button = art.ui.TextButton(parent, name, {0.5f, 0.5f}, pos, size, fill, text);
  GameObject& go = button.gameObject();
  // A translated caption that is too long runs past the edge instead of wrapping onto a second
  // line.
  if (Text* label = button.label.get()) label->horizontalOverflow = Text::HorizontalWrap::Overflow;
  auto& swell = go.AddComponent<UIScaleButtonAnimation>();
  swell.button = &button;
  // The swelling scales the button's own rectangle, so the caption inside grows with it.
  swell.rectTransform = &RectTransform::Ensure(go);
  return button;
}

// The theme's panel (shadow, face, rim); content goes under the returned card, whose
// face takes the taps so they never reach the table. Sideways the card takes `wide`
// (its shadow and face stretch with it).
RectTransform& Card(Engine& engine, Transform& view, Vector2 size, Vector2 wide, UIOrientationLayout& layout,
                    const Art& art) {
  (void)engine;
  RectTransform& card = art.ui.Panel(view, "Card", {0.5f, 0.5f}, {0, 0}, size);
  // The card stays centred in its parent in both orientations and changes only its size, so a
  // caller that resizes the parent sideways must pass the same size here.
  layout.AddLandscape(card, {0, 0}, wide);
  return card;
}

// A title pill across the card's top edge that widens with its text, as the dialogs'.
void Ribbon(Engine& engine, Transform& card, float y, float wideY, UIDynamicLabel& header, UIOrientationLayout& layout,
            const Art& art) {
  // y is half the card's height, which centres the pill on the top edge: at 350 on a card 700
  // high, 48 of its 96 units stand out above. Sideways half the height of the wide card does the
  // same.
  Image& ribbon = Picture(engine, card, "Ribbon", {0, y}, {360, 96}, art.ribbon, art.theme.gold, true);
  layout.AddLandscape(ribbon.rectTransform(), {0, wideY});
  Text& text = Label(engine, ribbon.transform(), "Header", {0, 3}, {0, 0}, 44, art.theme.goldText, true);
  auto& rt = text.rectTransform();
  rt.SetAnchors({0, 0}, {1, 1});
  // Stretched over the pill and 40 narrower, the text keeps 20 units free at each end; a pill of
  // 360 leaves it 320, and the margin holds when the pill widens.
  rt.SetSizeDelta({-40, 0});
  text.horizontalOverflow = Text::HorizontalWrap::Overflow;
  // The label gets the pill as its background and the text apart from it, so the pill can be sized
  // to the words.
  header.background = &ribbon.gameObject();
  header.transform = &ribbon.rectTransform();
  header.label = &text;
  header.dynamicWidth = {true, 96.0f};
}

Template Icon(const char* name, SpritePtr sprite, Color color, float size, Range::Float spin) {
  // The function is stored and runs for each icon made later, long after the build. It therefore
  // captures its values by copy and takes the engine from the new object.
  return {name, [sprite, color, size, spin](GameObject& go) {
            auto& root = go.AddComponent<RectTransform>();
            root.SetSizeDelta({0, 0});
            Engine& engine = go.engine();
            auto& look = Picture(engine, go.transform(), "Look", {0, 0}, {size, size}, sprite, color);
            auto& particle = go.AddComponent<UIParticle>();
            // The particle drives the picture and not the root, which stays a bare rectangle of
            // zero size.
            particle.particleTransform = &look.rectTransform();
            // The path eases in and out. In scale the icon pops from 0.4 to 1.25 in the first
            // fifth, settles to 1 and shrinks to 0.6 on arrival.
            particle.movingCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
            particle.scaleCurve =
                AnimationCurve({{0, 0.4f, 0, 6}, {0.2f, 1.25f, 0, 0}, {0.85f, 1.0f, 0, 0}, {1, 0.6f, -3, 0}});
            particle.rotationSpeed = spin;
          }};
}

void RewardFlights(UIParticlesAnimation& flights, const std::vector<GameObject*>& targets, const Art& art) {
  BuildRewardFlights(flights, targets, art.theme);
}

void TutorialPanel(Engine& engine, Transform& screen, UIResultScreen::UITutorialView& view, UIOrientationLayout& layout,
                   const Art& art) {
  // Root and card share one size, and the card keeps it sideways, so this panel needs no other
  // landscape entries.
  RectTransform& root = Box(engine, screen, "TutorialPanel", {0, 0}, {600, 440});
  view.background = &root.gameObject();
  RectTransform& card = Card(engine, root.transform(), {600, 440}, {600, 440}, layout, art);
  Text& text = Label(engine, card.transform(), "Header", {0, 70}, {520, 200}, 42, art.theme.text, true);
  Shadowed(text, art, {2, -4});
  // There is no pill here: the text object itself serves as the header's background, so hiding the
  // background hides the words.
  view.header.background = &text.gameObject();
  view.header.transform = &text.rectTransform();
  view.header.label = &text;
  Text& score = Label(engine, card.transform(), "Score", {0, -12}, {520, 52}, 36, art.theme.gold, true);
  Shadowed(score, art);
  // Starts inactive, so a result without a score shows no empty line.
  score.gameObject().SetActive(false);
  view.score = &score;
  view.button =
      &MakeButton(card.transform(), "NextButton", {0, -120}, {300, 100}, art.theme.primary, art.theme.primaryText, art);
}

// Upright the stars stand above the tip and the buttons; sideways the stars and the
// tip share the top row of a wide card, the buttons below them, so that the card
// stays clear of the news line at the top of the screen.
void ChallengePanel(Engine& engine, Transform& screen, UIResultScreen::UIChallengesView& view,
                    UIOrientationLayout& layout, const Art& art) {
  RectTransform& root = Box(engine, screen, "ChallengePanel", {0, -20}, {620, 700});
  view.background = &root.gameObject();
  const Vector2 wide{1040, 520};
  // The root and the card below are both given the same wide size, so they stay congruent when the
  // screen turns.
  layout.AddLandscape(root, {0, -60}, wide);
  RectTransform& card = Card(engine, root.transform(), {620, 700}, wide, layout, art);
  Ribbon(engine, card.transform(), 350, wide.y / 2, view.header, layout, art);
  // Four star slots on a darker shelf, the middle two raised like a podium.
  const Vector2 shelf{0, 165}, wideShelf{-220, 70};
  Image& shelfImage = Picture(engine, card.transform(), "Shelf", shelf, {540, 190}, art.rounded, art.theme.well, true);
  layout.AddLandscape(shelfImage.rectTransform(), wideShelf);
  const float xs[] = {-195, -65, 65, 195};
  const float ys[] = {-15, 10, 10, -15};
  for (int i = 0; i < 4; ++i) {
    // Slot offsets are added to the shelf's centre, so the stars move with it. The first star
    // stands at (-195, 150) upright and at (-415, 55) sideways. The outer glows reach 259 from the
    // centre, inside the shelf's 270.
    Vector2 upright = shelf + Vector2{xs[i], ys[i]}, sideways = wideShelf + Vector2{xs[i], ys[i]};
    // Each glow stays inside its own slot: neighbours are 130 apart, so 128 never meet.
    Image& glow = Picture(engine, card.transform(), "StarGlow", upright, {128, 128}, art.circle,
                          WithAlpha(art.theme.secondary, 0.16f));
    layout.AddLandscape(glow.rectTransform(), sideways);
    Image& star = Picture(engine, card.transform(), "Star", upright, {112, 112}, art.star, art.theme.well);
    layout.AddLandscape(star.rectTransform(), sideways);
    // The outline belongs to the star and keeps its shape readable against the dark shelf
    // whichever colour it takes.
    auto& edge = star.gameObject().AddComponent<Outline>();
    edge.effectColor = art.theme.textOutline;
    edge.effectDistance = {2, -3};
    // Pushed from left to right, and BuildResultScreen later takes the sources of the star flights
    // from this same list.
    view.progressView.icons.push_back(&star);
  }
  // Both states share one sprite, so the colours below are all that tells an earned star from a
  // blank one.
  view.progressView.blank = art.star;
  view.progressView.filled = art.star;
  view.progressView.blankColor = Mix(art.theme.panelBottom, art.theme.panelTop, 0.4f);
  view.progressView.filledColor = art.theme.gold;
  Text& tip = Label(engine, card.transform(), "Tip", {0, -10}, {520, 130}, 27, art.theme.textDim, false);
  // Sideways the shelf covers x from -490 to 50 and the tip from 70 to 490, which leaves 20 units
  // between them. Both are 190 high and centred at 70, so they read as one row.
  layout.AddLandscape(tip.rectTransform(), {280, 70}, Vector2{420, 190});
  view.tips = &tip;
  // The buttons are 250 wide and centred 140 to either side, which leaves a gap of 30. Sideways
  // they rise to -170 because the card's lower edge is then at -260 instead of -350.
  view.replayButton = &MakeButton(card.transform(), "ReplayButton", {-140, -235}, {250, 100}, art.theme.secondary,
                                  art.theme.secondaryText, art);
  view.doneButton = &MakeButton(card.transform(), "NextButton", {140, -235}, {250, 100}, art.theme.primary,
                                art.theme.primaryText, art);
  layout.AddLandscape(RectTransform::Ensure(view.replayButton->gameObject()), {-140, -170});
  layout.AddLandscape(RectTransform::Ensure(view.doneButton->gameObject()), {140, -170});
}

void Trophy(Engine& engine, Transform& card, UIView& view, const char* name, bool win, UIOrientationLayout& layout,
            const Art& art) {
  // Called once for the win and once for the loss with the same place, so the two lie on top of
  // each other and just one of the views should be visible at a time.
  RectTransform& root = Box(engine, card, name, {0, 230}, {260, 260});
  layout.AddLandscape(root, {-300, 10});
  // The whole trophy hangs under this object, so the view can switch it as one piece.
  view.background = &root.gameObject();
  Transform& t = root.transform();
  const UiTheme& th = art.theme;
  // The win in the theme's gold warmed towards orange; the loss in its dim blue-grey.
  if (win) {
    // Drawn from back to front: a faint glow wider than the disc, the disc, a ring that overlaps
    // its rim by 7 units, and the star on top.
    Picture(engine, t, "Glow", {0, 0}, {300, 300}, art.circle, WithAlpha(th.gold, 0.22f));
    Picture(engine, t, "Disc", {0, 0}, {200, 200}, art.circle, Mix(th.gold, th.danger, 0.35f));
    Picture(engine, t, "Ring", {0, 0}, {214, 214}, art.ring, Mix(th.gold, Color::white(), 0.55f));
    Image& star = Picture(engine, t, "Star", {0, 4}, {150, 150}, art.star, Mix(th.gold, Color::white(), 0.75f));
    star.gameObject().AddComponent<Outline>().effectColor = WithAlpha(th.goldText, 0.6f);
  } else {
    Picture(engine, t, "Glow", {0, 0}, {280, 280}, art.circle, WithAlpha(th.textDim, 0.14f));
    Picture(engine, t, "Disc", {0, 0}, {200, 200}, art.circle, Mix(th.panelBottom, th.textDim, 0.35f));
    Picture(engine, t, "Ring", {0, 0}, {214, 214}, art.ring, Mix(th.textDim, th.panelBottom, 0.15f));
    Picture(engine, t, "Star", {0, 4}, {140, 140}, art.star, Mix(th.textDim, th.panelBottom, 0.2f));
  }
}

RectTransform& RankRow(Engine& engine, Transform& card, UIResultScreen::UIMultiplayerView::UIRankView& rank,
                       const Art& art) {
  // The row is handed back so that the caller can register its sideways place. Its parts are laid
  // out relative to the row and need no entries of their own.
  RectTransform& row = Box(engine, card, "Rank", {0, -110}, {520, 110});
  Transform& t = row.transform();
  // The bar first, so the badge overlaps its left end.
  Picture(engine, t, "Track", {50, 0}, {420, 44}, art.rounded, art.theme.well, true);
  // A bar starts empty and shows the part given by fillAmount: at 0.35 the 404 units of the fill
  // show about 141. The track is 16 larger each way, which leaves a rim of 8 around the fill.
  auto bar = [&](const char* name, Vector2 pos, Vector2 size, Color color) -> Image& {
    Image& image = Picture(engine, t, name, pos, size, nullptr, color);
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillOrigin = 0;
    image.fillAmount = 0.0f;
    return image;
  };
  Image& fill = bar("Fill", {50, 0}, {404, 28}, art.theme.primary);
  // The highlight is filled like the bar, so it never lies over the empty part.
  Image& shine = bar("Shine", {50, 7}, {404, 8}, Color(1, 1, 1, 0.22f));
  // The badge spans -260 to -150 and the track -160 to 260, so they overlap by 10 units and
  // together take up exactly the row's width of 520.
  RectTransform& badge = Box(engine, t, "Badge", {-205, 0}, {110, 110});
  Picture(engine, badge.transform(), "Disc", {0, 0}, {110, 110}, art.circle, art.theme.panelBottom);
  Picture(engine, badge.transform(), "Ring", {0, 0}, {110, 110}, art.ring, art.theme.gold);
  Text& number = Label(engine, badge.transform(), "Number", {0, 2}, {100, 80}, 46, art.theme.text, true);
  number.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(number, art);
  auto& pop = badge.gameObject().AddComponent<UIBubbleAnimation>();
  pop.time = 0.35f;
  // The scale begins and ends at 1, so the badge can pop at any moment and comes back to its
  // natural size.
  pop.elements.push_back({{&badge}, AnimationCurve({{0, 1, 0, 0}, {0.35f, 1.3f, 0, 0}, {1, 1, 0, 0}})});
  rank.label.view = &number;
  rank.label.animation = &pop;
  rank.bar.view = &fill;
  rank.bar.shine = &shine;
  rank.bar.time = 1.5f;
  return row;
}

void Confetti(Engine& engine, UIParticleSystem& fx, RectTransform& back, RectTransform& front, const Art& art) {
  // The two parents lie on either side of the panels in drawing order, which lets pieces pass from
  // behind the cards to in front of them.
  fx.background = &back;
  fx.foreground = &front;
  SpritePtr piece = art.piece;
  // The sprite is captured by copy because pieces are made after the local Art is gone. They
  // ignore taps so that falling confetti cannot cover the button.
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
  // Pieces are thrown out first and then pulled down, since negative y points to the bottom of the
  // screen.
  fx.gravity = {0.0f, -420.0f};
  fx.damping = AnimationCurve::EaseInOut(0, 0, 0.6f, 1);
  // Full size up to 0.8 and down to nothing at 1, so a piece shrinks away instead of vanishing at
  // once.
  fx.scale = AnimationCurve({{0, 1, 0, 0}, {0.8f, 1, 0, 0}, {1, 0, 0, 0}});
  const UiTheme& th = art.theme;
  fx.colors = {
      th.danger, th.gold, th.primary, th.secondary, Mix(th.secondary, th.danger, 0.5f), Mix(th.gold, th.danger, 0.5f)};
  (void)engine;
}

// Upright the trophy stands above the prize, the rank and the button; sideways the
// trophy takes the left of a wide card and the rest a column on its right.
void OnlinePanel(Engine& engine, Transform& screen, UIResultScreen::UIMultiplayerView& view,
                 UIOrientationLayout& layout, const Art& art) {
  // Upright the contents stack without touching: trophy from 360 to 100, prize from 87 to 3, rank
  // from -55 to -165 and button from -270 to -370, on a card reaching 430 either way. A change of
  // one height has to respect its neighbours.
  RectTransform& root = Box(engine, screen, "OnlinePanel", {0, -30}, {620, 860});
  view.background = &root.gameObject();
  const Vector2 wide{1100, 540};
  layout.AddLandscape(root, {0, -60}, wide);
  RectTransform& card = Card(engine, root.transform(), {620, 860}, wide, layout, art);
  Trophy(engine, card.transform(), view.winView, "WinTrophy", true, layout, art);
  Trophy(engine, card.transform(), view.loseView, "LossTrophy", false, layout, art);
  Ribbon(engine, card.transform(), 430, wide.y / 2, view.header, layout, art);
  // Centre of the right-hand column sideways. The rank row, the widest part at 520, then covers
  // -30 to 490, clear of the trophy that ends at -170 and inside the card's edge at 550.
  const float column = 230;
  Image& box = Picture(engine, card.transform(), "RewardPill", {0, 45}, {380, 84}, art.rounded, art.theme.well, true);
  layout.AddLandscape(box.rectTransform(), {column, 135});
  Text& reward = Label(engine, card.transform(), "Reward", {0, 47}, {360, 80}, 46, art.theme.gold, true);
  // The text is a sibling of its pill and not a child, so it needs its own entry, kept the same 2
  // units above the pill's centre.
  layout.AddLandscape(reward.rectTransform(), {column, 137});
  reward.horizontalOverflow = Text::HorizontalWrap::Overflow;
  Shadowed(reward, art);
  view.rewardLabel = &reward;
  // Text and pill are handed over separately, so the view has to treat them as a pair when there
  // is no prize to show.
  view.rewardBackground = &box.gameObject();
  layout.AddLandscape(RankRow(engine, card.transform(), view.rankView, art), {column, 0});
  view.doneButton =
      &MakeButton(card.transform(), "NextButton", {0, -320}, {300, 100}, art.theme.primary, art.theme.primaryText, art);
  layout.AddLandscape(RectTransform::Ensure(view.doneButton->gameObject()), {column, -160});
}

void News(Engine& engine, Transform& screen, UIDynamicMessageView& news, const Art& art) {
  Image& pill = Picture(engine, screen, "News", {0, -120}, {420, 76}, art.ribbon, art.theme.secondary, true);
  auto& rt = pill.rectTransform();
  // Fixed to the middle of the screen's top edge, the pill keeps its distance of 120 in both
  // orientations and needs no landscape entry.
  rt.SetAnchors({0.5f, 1}, {0.5f, 1});
  rt.SetAnchoredPosition({0, -120});
  Text& text = Label(engine, pill.transform(), "Text", {0, 2}, {0, 0}, 30, art.theme.secondaryText, true);
  text.rectTransform().SetAnchors({0, 0}, {1, 1});
  text.rectTransform().SetSizeDelta({-40, 0});
  text.horizontalOverflow = Text::HorizontalWrap::Overflow;
  auto& pop = pill.gameObject().AddComponent<UIBubbleAnimation>();
  pop.time = 0.4f;
  // Grows from a fifth of its size, overshoots to 1.12 halfway and settles at 1.
  pop.elements.push_back({{&rt}, AnimationCurve({{0, 0.2f, 0, 0}, {0.5f, 1.12f, 0, 0}, {1, 1, 0, 0}})});
  news.background = &pill.gameObject();
  news.transform = &rt;
  news.label = &text;
  news.animation = &pop;
  news.dynamicWidth = {true, 80.0f};
  // Hidden last, once the view has its pointers.
  news.SetVisible(false);
}

}  // namespace

// Fills in the look and the targets of the flights and replaces any elements set before; the
// sources are left to the caller. Targets are matched by position: star, coin, then booster.
void BuildRewardFlights(UIParticlesAnimation& flights, const std::vector<GameObject*>& targets, const UiTheme& theme) {
  flights.lifeTime = {0.7f, 1.1f};
  flights.spread = 260.0f;
  // A list that is too short is allowed: with two targets the booster entry gets a null one. The
  // lambda refers to the caller's list, which is fine as it is used only during this call.
  auto target = [&targets](size_t i) { return i < targets.size() ? targets[i] : nullptr; };
  flights.elements = {
      {target(0), Icon("ResultStarIcon", theme.star, theme.gold, 72, {120, 240})},
      {target(1), Icon("ResultCoinIcon", theme.coin, Color::white(), 64, {0, 60})},
      {target(2), Icon("ResultBoosterIcon", theme.gear, Mix(theme.secondary, theme.danger, 0.45f), 64, {90, 180})},
  };
}

// The screen belongs to the new game object, so the returned reference lives as long as that
// object does.
UIResultScreen& BuildResultScreen(Engine& engine, const UiTheme& theme, Transform* parent, UIController* root,
                                  int sortingOrder) {
  const Art art(engine, theme);
  GameObject& go = engine.CreateGameObject("ResultScreen", parent);
  go.AddComponent<Canvas>().sortingOrder = sortingOrder;
  auto& scaler = go.AddComponent<CanvasScaler>();
  scaler.referenceResolution = theme.referenceResolution;
  go.AddComponent<UIScaleManager>().canvasScaler = &scaler;
  Transform& t = go.transform();
  auto& layout = go.AddComponent<UIOrientationLayout>();

  // The first child of the canvas, so it darkens the table while everything made below is drawn
  // over it.
  Image& dim = Stretch(engine, t, "Dim").gameObject().AddComponent<Image>();
  dim.color = theme.overlay;  // also catches taps meant for the table below
  // Confetti starts behind the cards and falls in front of them.
  RectTransform& back = Box(engine, t, "ConfettiBack", {0, 260}, {0, 0});
  auto& screen = go.AddComponent<UIResultScreen>();
  TutorialPanel(engine, t, screen.tutorial, layout, art);
  ChallengePanel(engine, t, screen.challenges, layout, art);
  OnlinePanel(engine, t, screen.multiplayer, layout, art);
  // Made after the three panels for the sake of the layering, at the same point as its counterpart
  // behind them.
  RectTransform& front = Box(engine, t, "ConfettiFront", {0, 260}, {0, 0});
  Confetti(engine, go.AddComponent<UIParticleSystem>(), back, front, art);
  screen.multiplayer.effect = go.GetComponent<UIParticleSystem>();

  // Where the player panel shows stars, money and boosters.
  std::vector<GameObject*> targets;
  const float xs[] = {-200, 0, 200};
  // Empty boxes that only mark places, 60 below the top edge. Their order must match the star,
  // coin and booster order in BuildRewardFlights.
  for (float x : xs) targets.push_back(&Box(engine, t, "RewardTarget", {x, -60}, {80, 80}, {0.5f, 1}).gameObject());
  // The flights live outside the panels so that hiding a panel never stops them.
  auto& starFlights = Stretch(engine, t, "ChallengeFlights").gameObject().AddComponent<UIParticlesAnimation>();
  RewardFlights(starFlights, targets, art);
  // Needs ChallengePanel to have run, as it fills the icons. Each of the four slots becomes a
  // source.
  for (auto& icon : screen.challenges.progressView.icons) starFlights.sources.push_back(&icon->gameObject());
  screen.challenges.animation = &starFlights;
  auto& prizeFlights = Stretch(engine, t, "OnlineFlights").gameObject().AddComponent<UIParticlesAnimation>();
  RewardFlights(prizeFlights, targets, art);
  // Prizes fly out of the winner's trophy, so OnlinePanel must have set its background by now.
  prizeFlights.sources.push_back(&screen.multiplayer.winView.background->transform().gameObject());
  screen.multiplayer.animation = &prizeFlights;
  News(engine, t, screen.messageView, art);
  // Titles and news fitted for one orientation are fitted again when the screen turns.
  for (UIDynamicLabel* label : std::initializer_list<UIDynamicLabel*>{&screen.challenges.header,
                                                                      &screen.multiplayer.header, &screen.messageView})
    layout.AddLabel(*label);

  auto& appear = go.AddComponent<UIBubbleAnimation>();
  appear.time = 0.3f;
  UIBubbleAnimation::Element cards;
  // One animation covers the three cards, so whichever panel is visible gets the same entrance.
  // The backgrounds are dereferenced without a check and must exist by this point. Dim, news and
  // confetti are left out and do not scale.
  for (UIView* view : std::initializer_list<UIView*>{&screen.tutorial, &screen.challenges, &screen.multiplayer})
    cards.transforms.push_back(&RectTransform::Ensure(*view->background));
  cards.scaleCurve = AnimationCurve({{0, 0.8f, 0, 0}, {0.6f, 1.04f, 0, 0}, {1, 1, 0, 0}});
  appear.elements.push_back(std::move(cards));
  screen.appearAnimation = &appear;
  screen.rootControler = root;

  // The views go first and the screen itself after them, once everything is wired. A caller has to
  // show a result before anything appears.
  screen.tutorial.SetVisible(false);
  screen.challenges.SetVisible(false);
  screen.multiplayer.SetVisible(false);
  screen.SetShow(false);
  return screen;
}

// Each entry pairs a name with a function that puts a screen into that state, and some add a
// number. The functions outlive this call, so they copy the two helpers below instead of referring
// to them.
std::vector<ResultScreenSample> ResultScreenSamples() {
  auto visible = [](UIResultScreen& s) {
    // Appear is called only if the preceding Show has not already made the screen visible, so the
    // entrance is not started twice.
    if (!s.show()) s.Appear();
  };
  // The text is looked up when the sample runs, not when the list is made, so it follows the
  // language in use at that time.
  auto tr = [](UIResultScreen& s, const char* tag) { return Localizator::GetTextByTag(s.engine(), tag); };
  return {
      {"plain",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "Victory"), [] {});
         visible(s);
       }},
      {"draw",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "Draw"), [] {});
         visible(s);
       }},
      {"match-score",
       [=](UIResultScreen& s) {
         s.Show(tr(s, "Victory"), [] {});
         // The score goes in after Show has set up the plain result; its pattern comes from the
         // localized text and is filled with 3 and 1.
         s.ShowScore(Strings::Format(tr(s, "MatchScore"), {"3", "1"}));
         visible(s);
       }},
      {"challenge-stars",
       [=](UIResultScreen& s) {
         s.Show(
             tr(s, "WellDone"), 0.75f, tr(s, "FourStarsTip"), 2, {0}, [](int) {}, [](bool) {});
         visible(s);
       },
       0.45f},
      {"challenge-none",
       [=](UIResultScreen& s) {
         s.Show(
             tr(s, "TryAgain"), 0.0f, tr(s, "TwoStarsTip"), 0, {}, [](int) {}, [](bool) {});
         visible(s);
       }},
      {"challenge-news",
       [=](UIResultScreen& s) {
         s.Show(
             tr(s, "Perfect"), 1.0f, tr(s, "FourStarsTip"), 0, {}, [](int) {}, [](bool) {});
         visible(s);
         // The news comes once the screen is visible, so its pill appears over a result that is
         // already up.
         s.messageView.Show(tr(s, "NewChallengeUnlocked"));
       }},
      {"online-win",
       [=](UIResultScreen& s) {
         s.Show(
             true, "+1 500", {1, 1, 1, 0}, [](int) {}, 7, {0.35f, 1.6f}, [](int) {}, [] {}, true);
         visible(s);
       },
       0.9f},
      {"online-loss",
       [=](UIResultScreen& s) {
         s.Show(
             false, "+50", 4, {0.6f, 0.85f}, [](int) {}, [] {});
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
         // The units are localized but the numbers are literals; the joined text then fills the
         // place in the NextMatchDelay pattern.
         std::string delay = "12" + tr(s, "Hours") + " 30" + tr(s, "Minutes");
         s.messageView.Show(Strings::Format(tr(s, "NextMatchDelay"), {delay}));
       }},
      {"online-rank",
       [=](UIResultScreen& s) {
         // This overload takes no prize text, so the sample shows a win that brings rank alone.
         s.Show(
             true, 12, {0.1f, 0.8f}, [](int) {}, [] {});
         visible(s);
       },
       1.0f},
  };
}

}  // namespace dd
