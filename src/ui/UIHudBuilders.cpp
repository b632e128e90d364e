// Object trees of the in-match screens: the game screen, the pause menu and the
// waiting screen.
#include "audio_text/Localizator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIBuilder.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIPauseScreen.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"
#include "ui/UIWaitingScreen.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};
// The two sides' checker colours in their first skins, for the discs beside the score
// until a match tells the screen what the sides wear.
constexpr Color kOwnDisc{0.94f, 0.94f, 0.92f, 1.0f};
constexpr Color kOpponentDisc{0.82f, 0.06f, 0.12f, 1.0f};

void Outlined(Text& text, const UiTheme& theme, float distance = 2.0f) {
  auto& o = text.gameObject().AddComponent<Outline>();
  o.effectColor = theme.textOutline;
  o.effectDistance = {distance, -distance};
}

std::unique_ptr<AudioSource> TickSource(Engine& engine) {
  AudioDevice* device = engine.services().Get<AudioDevice>();
  if (!device) return nullptr;
  auto source = device->CreateSource();
  source->SetClip(SoundSynth::UiClick());
  source->SetPitch(1.6f);
  source->SetVolume(0.8f);
  return source;
}

}  // namespace

UINavigationController& BuildNavigation(Engine&, Transform& uiRoot) {
  GameObject& go = uiRoot.gameObject();
  if (auto* nav = go.GetComponent<UINavigationController>()) return *nav;
  return go.AddComponent<UINavigationController>();
}

UIGameScreen& BuildGameScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "GameScreen", UISortOrder::kGame);
  auto& screen = canvas.AddComponent<UIGameScreen>();
  UIBuilder::Host(screen, uiRoot);

  // Below every button: presses on the HUD never reach the table.
  RectTransform& surface = ui.Stretch(canvas.transform(), "TouchSurface");
  surface.gameObject().AddComponent<Image>().color = Color::clear();
  screen.inputSurface = &surface.gameObject().AddComponent<UIInputSurface>();

  Transform& frame = ui.SafeFrame(canvas).transform();

  // Menu: a dark round chip with the pause sign.
  auto& menu = ui.RoundButton<UICustomButton>(frame, "MenuButton", kTopLeft, {78, -78}, 92, theme.chip);
  for (float x : {-12.0f, 12.0f})
    ui.Picture(menu.transform(), "Bar", kCenter, {x, 0}, {14, 40}, theme.bar, Color::white()).raycastTarget = false;
  screen.menuButton = &menu;

  // Turn timer: the seconds in a chip, with a ring that runs out clockwise.
  Image& timerBack = ui.Picture(frame, "Timer", kTop, {0, -86}, {128, 128}, theme.circle, theme.chip);
  timerBack.raycastTarget = false;
  Image& track = ui.Picture(timerBack.transform(), "Track", kCenter, {0, 0}, {120, 120}, theme.ring, {1, 1, 1, 0.16f});
  track.raycastTarget = false;
  Image& ring = ui.Picture(timerBack.transform(), "Ring", kCenter, {0, 0}, {120, 120}, theme.ring, theme.timerCalm);
  ring.type = Image::Type::Filled;
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillOrigin = int(Image::Origin360::Top);
  ring.fillClockwise = false;
  ring.raycastTarget = false;
  Text& seconds = ui.Label(timerBack.transform(), "Seconds", kCenter, {0, 2}, {110, 80}, 54, Color::white(),
                           Text::Anchor::MiddleCenter, true);
  Outlined(seconds, theme);
  screen.timerView.background = &timerBack.gameObject();
  screen.timerView.label = &seconds;
  screen.timerView.radial = &ring;
  screen.timerView.soundBorder = 3;
  screen.timerView.colorStages = {{theme.timerCalm, 10}, {theme.timerHurry, 5}, {theme.timerLast, 0}};
  screen.SetTickSource(TickSource(engine));
  screen.timerView.Hide();

  // The turn message under the timer.
  Text& message = ui.Label(frame, "Message", kTop, {0, -196}, {680, 64}, theme.hudSize, Color::white(),
                           Text::Anchor::MiddleCenter, true);
  Outlined(message, theme, 2.5f);
  // Sideways the table fills the height right under the timer: the message moves up
  // beside the timer, on the side away from the opponent's panel.
  canvas.AddComponent<UIOrientationLayout>().AddLandscape(message.rectTransform(), {-370, -86}, Vector2{560, 64});
  auto& messageView = canvas.AddComponent<UIMessageView>();
  messageView.text = &message;
  messageView.Hide();
  screen.messageView = &messageView;

  // Room for the opponent's panel in online matches.
  RectTransform& opponent = ui.Rect(frame, "OpponentSpace", kTopRight, {-130, -86}, {220, 128});
  screen.opponentSpace = &opponent.gameObject();
  opponent.gameObject().SetActive(false);

  // The score mirrors the menu button: each side's round wins beside a disc in its
  // colour (the player's first), the wins that take the match under them.
  Image& scoreBack = ui.Picture(frame, "Score", kTopRight, {-156, -78}, {248, 92}, theme.pill, theme.chip);
  scoreBack.raycastTarget = false;
  Transform& chip = scoreBack.transform();
  Image& ownDisc = ui.Picture(chip, "OwnDisc", {0.0f, 0.5f}, {40, 0}, {34, 34}, theme.circle, kOwnDisc);
  Image& opponentDisc = ui.Picture(chip, "OpponentDisc", {1.0f, 0.5f}, {-40, 0}, {34, 34}, theme.circle, kOpponentDisc);
  ownDisc.raycastTarget = opponentDisc.raycastTarget = false;
  Text& points = ui.Label(chip, "Points", kCenter, {0, 2}, {150, 64}, theme.hudSize, Color::white(),
                          Text::Anchor::MiddleCenter, true);
  Outlined(points, theme);
  Text& goal = ui.Label(chip, "Goal", kBottom, {0, -30}, {260, 40}, theme.bodySize - 8, Color::white(),
                        Text::Anchor::MiddleCenter, true);
  Outlined(goal, theme);
  screen.scoreView.background = &scoreBack.gameObject();
  screen.scoreView.label = &points;
  screen.scoreView.goal = &goal;
  screen.scoreView.ownDisc = &ownDisc;
  screen.scoreView.opponentDisc = &opponentDisc;
  screen.scoreView.chip = &scoreBack.rectTransform();
  screen.scoreView.alonePlace = scoreBack.rectTransform().anchoredPosition();
  // Under the message line, clear of the opponent's panel above and the table below.
  screen.scoreView.besideOpponentPlace = {-156, -282};
  screen.scoreView.Hide();

  // Who took the round, across the middle of the table.
  screen.roundView.banner =
      ui.Pill(frame, "RoundBanner", kCenter, {0, 0}, 96, theme.hudSize + 2, theme.chip, Color::white());
  screen.roundView.Hide();

  auto& booster = ui.RoundButton<UIBoosterButton>(frame, "BoosterButton", kBottomRight, {-96, 110}, 124, theme.gold);
  ui.Picture(booster.transform(), "Icon", kCenter, {0, 2}, {70, 70}, theme.star, Color::white()).raycastTarget = false;
  screen.boosterButton = &booster;
  // Hidden until the booster controller offers it on the opponent's turn.
  booster.Hide();
  return screen;
}

UIPauseScreen& BuildPauseScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "PauseScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIPauseScreen>();
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());

  const Vector2 withRestart{620, 760}, withoutRestart{620, 650};
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, withRestart);
  screen.background.transform = &panel;
  screen.background.schemes = {{withRestart}, {withoutRestart}};
  Transform& p = panel.transform();

  Text& header =
      ui.Label(p, "Header", kTop, {0, -72}, {520, 80}, theme.titleSize, theme.text, Text::Anchor::MiddleCenter, true);
  Outlined(header, theme);
  screen.header = &header;

  // Resume and restart hang from the top, quit and the sound switch stand on the
  // bottom: without restart the panel shrinks and nothing leaves a gap.
  const Vector2 buttonSize{440, 96};
  screen.resumeButton = &ui.TextButton(p, "Resume", kTop, {0, -186}, buttonSize, theme.primary, theme.primaryText);
  screen.restartButton =
      &ui.TextButton(p, "Restart", kTop, {0, -302}, buttonSize, theme.secondary, theme.secondaryText);
  screen.quitButton = &ui.TextButton(p, "Quit", kBottom, {0, 342}, buttonSize, theme.danger, theme.dangerText);

  Text& soundsHeader = ui.Label(p, "SoundsHeader", kBottom, {0, 200}, {520, 50}, theme.bodySize, theme.textDim,
                                Text::Anchor::MiddleCenter, true);
  auto& tabs = panel.gameObject().AddComponent<UITabButtonsPanel>();
  tabs.header = &soundsHeader;
  // Wide enough for the longest switch label ("Эффекты") at full size.
  for (int i = 0; i < 3; ++i) {
    auto& tab = ui.TextButton(p, "Sound" + std::to_string(i), kBottom, {float(i - 1) * 194, 110}, {184, 82},
                              theme.secondary, theme.secondaryText);
    if (Text* t = tab.label.get()) t->fontSize = theme.bodySize - 7;
    // The chosen tab is the disabled one: it shows in full colour with dark text, the
    // others dimmed with light text.
    Button& b = *tab.button;
    b.colors.normalColor = {0.40f, 0.45f, 0.58f, 1};
    b.colors.highlightedColor = {0.48f, 0.53f, 0.66f, 1};
    b.colors.disabledColor = {1, 1, 1, 1};
    b.ApplyState();
    tab.labelColors = UITextButton::LabelColors{theme.text, theme.secondaryText};
    if (Text* t = tab.label.get()) t->color = theme.text;
    tabs.buttons.push_back(&tab);
  }
  screen.soundsPanel = &tabs;
  screen.UpdateLocalization();
  return screen;
}

UIWaitingScreen& BuildWaitingScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "WaitingScreen", UISortOrder::kWaiting);
  auto& screen = canvas.AddComponent<UIWaitingScreen>();
  UIBuilder::Host(screen, uiRoot);
  Image& back = ui.Overlay(canvas.transform());
  back.color = {theme.panelBottom.r * 0.8f, theme.panelBottom.g * 0.8f, theme.panelBottom.b * 0.8f, 0.94f};

  // Discs in the sides' colours fill one over the other, round and round.
  RectTransform& discs = ui.Rect(canvas.transform(), "Discs", kCenter, {0, 120}, {220, 220});
  ui.Picture(discs.transform(), "Shadow", kCenter, {0, -10}, {220, 220}, theme.circle, theme.shadow).raycastTarget =
      false;
  RectTransform& stack = ui.Rect(discs.transform(), "Pictures", kCenter, {0, 0}, {220, 220});
  const Color colors[] = {theme.gold, theme.secondary, theme.danger, theme.primary};
  for (int i = 0; i < 4; ++i) {
    Image& img = ui.Picture(stack.transform(), "Picture" + std::to_string(i), kCenter, {0, 0}, {220, 220}, theme.circle,
                            colors[i]);
    img.type = Image::Type::Filled;
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = int(Image::Origin360::Top);
    img.raycastTarget = false;
    screen.animationView.images.push_back(&img);
  }
  screen.animationView.speed = 1.2f;
  // A white rim and a soft shine hold the changing colours together as one disc.
  ui.Picture(discs.transform(), "Rim", kCenter, {0, 0}, {232, 232}, theme.ring, {1, 1, 1, 0.9f}).raycastTarget = false;
  ui.Picture(discs.transform(), "Shine", kCenter, {-34, 40}, {90, 60}, theme.circle, {1, 1, 1, 0.18f}).raycastTarget =
      false;
  screen.label = ui.Pill(canvas.transform(), "Label", kCenter, {0, -80}, 84, theme.bodySize, theme.chip, theme.text);
  // The countdown speaks through the same pill ("Starting in 3").
  screen.timerView.label = screen.label.label;
  // Under the pill: how long the search runs and what it stakes.
  Transform& c = canvas.transform();
  screen.waitedLabel = &ui.Label(c, "Waited", kCenter, {0, -150}, {520, 48}, theme.bodySize - 4, theme.textDim,
                                 Text::Anchor::MiddleCenter);
  screen.betLabel = &ui.Label(c, "Bet", kCenter, {0, -200}, {520, 48}, theme.bodySize - 4, theme.gold,
                              Text::Anchor::MiddleCenter, true);
  // The friend's invitation: upright under the rest, sideways beside the discs.
  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  RectTransform& invitation = ui.Rect(c, "Invitation", kCenter, {0, -275}, {600, 180});
  layout.AddLandscape(invitation, {470, 60});
  Transform& inv = invitation.transform();
  screen.invitationView.background = &invitation.gameObject();
  screen.invitationView.caption = &ui.Label(inv, "Caption", kTop, {0, -18}, {580, 36}, theme.bodySize - 6,
                                            theme.textDim, Text::Anchor::MiddleCenter);
  // Wide enough for a whole invitation on one line: region, '=', a 20-letter room.
  Image& well = ui.Picture(inv, "CodeWell", kTop, {0, -64}, {580, 60}, theme.pill, theme.well);
  well.raycastTarget = false;
  screen.invitationView.code = &ui.Label(well.transform(), "Code", kCenter, {0, 1}, {550, 52}, theme.bodySize - 6,
                                         theme.text, Text::Anchor::MiddleCenter, true);
  screen.invitationView.copyButton =
      &ui.TextButton(inv, "Copy", kTop, {0, -136}, {240, 68}, theme.secondary, theme.secondaryText);
  screen.button = &ui.TextButton(c, "Cancel", kBottom, {0, 150}, {380, 96}, theme.danger, theme.dangerText);
  return screen;
}

}  // namespace dd
