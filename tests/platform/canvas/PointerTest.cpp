/*
 * Feeds pointer events through the input queue and checks which target hears them and in what
 * order. Pushed events are handled by the next Frame(), so a test pushes, runs a frame, then reads
 * the click counters, the button state or the lines recorded in `surface->heard`. The scene has
 * two layers: a table canvas with a surface and a button, and a dialog canvas sorted above it.
 * Counters and recorded lines pile up through a test, so some tests reset them midway.
 */
#include "CanvasFixture.h"
#include "platform/canvas/Button.h"

namespace dd {
namespace {

// The button covers x 150 to 250 and y 270 to 330, the dialog x 250 to 550 and y 150 to 450. The
// point (700, 100), used throughout, is outside both and reaches the surface.
class Pointers : public CanvasFixture {
 protected:
  Pointers() {
    GameObject& table = MakeCanvas(0);
    // Made before the button, so the button is the later sibling and takes presses where the two
    // overlap.
    surface = &MakeSurface(table);
    Image& image = MakeImage(table, {-200, 0}, {100, 60}, "Button");
    button = &image.gameObject().AddComponent<Button>();
    button->onClick.Subscribe([this] { ++clicks; });
    button->onPointerDown.Subscribe([this](const PointerEventData&) { ++downs; });
    dialog = &MakeCanvas(10);
    dialogBack = &MakeImage(*dialog, {0, 0}, {300, 300}, "Dialog");
    dialogBack->color = Color(0, 0, 0, 0.5f);
    // Lays the scene out before the first event, which is aimed by screen position.
    Frame();
  }
  static constexpr Vector2 kButton{200, 300};  // the button's centre on screen
  static constexpr Vector2 kDialog{400, 300};

  // None of these pointers owns its object.
  Recorder* surface = nullptr;
  Button* button = nullptr;
  GameObject* dialog = nullptr;
  Image* dialogBack = nullptr;
  int clicks = 0;
  int downs = 0;
};

TEST_F(Pointers, TheTopmostTargetTakesThePressAndNothingBelowHearsIt) {
  Tap(0, kDialog);
  EXPECT_TRUE(surface->heard.empty()) << "the dialog covers the table";
  EXPECT_TRUE(system.events().IsPointerOverUi(0));
  Tap(0, kButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(surface->heard.empty()) << "the button covers the table";
  Tap(0, {700, 100});
  EXPECT_EQ(surface->heard, (std::vector<std::string>{"down 0", "up 0", "click 0"}));

  // The dialog grows over the button: the button is blocked.
  dialogBack->rectTransform().SetSizeDelta({800, 600});
  Tap(0, kButton);
  EXPECT_EQ(clicks, 1);
  // A backdrop that is no raycast target lets touches through.
  dialogBack->raycastTarget = false;
  Tap(0, kButton);
  EXPECT_EQ(clicks, 2);
  // A switched-off dialog neither draws nor blocks.
  dialogBack->raycastTarget = true;
  dialog->GetComponent<Canvas>()->SetEnabled(false);
  Tap(0, kButton);
  EXPECT_EQ(clicks, 3);
}

TEST_F(Pointers, SortOrderBetweenCanvasesAndHierarchyOrderWithin) {
  // Created last but ordered below the table canvas: it is covered.
  GameObject& under = MakeCanvas(-5);
  Image& low = MakeImage(under, {0, 0}, {800, 600}, "Under");
  Frame();
  // The image covers the whole screen, this point included, so its sort order of -5 is what keeps
  // it from being hit.
  EXPECT_NE(system.Raycast({700, 100}), &low);
  // Within a canvas the later sibling is on top, and moving it first puts it below.
  Image& a = MakeImage(*dialog, {0, 0}, {50, 50}, "A");
  Image& b = MakeImage(*dialog, {0, 0}, {50, 50}, "B");
  Frame();
  EXPECT_EQ(system.Raycast(kDialog), &b);
  // As first sibling b also drops below the dialog's background. No frame runs before the next
  // raycast, so the new order must count at once.
  b.transform().SetAsFirstSibling();
  EXPECT_EQ(system.Raycast(kDialog), &a);
  auto canvases = system.CanvasesInDrawOrder();
  ASSERT_EQ(canvases.size(), 3u);
  EXPECT_EQ(canvases.front(), under.GetComponent<Canvas>());
  EXPECT_EQ(canvases.back(), dialog->GetComponent<Canvas>());
}

TEST_F(Pointers, AClickIsPressAndReleaseOnTheSameInteractableButton) {
  // The press gets a frame to itself so that the Pressed state can be seen before the release.
  input.Push(InputEvent::Down(0, kButton));
  Frame();
  EXPECT_EQ(button->currentState(), Button::SelectionState::Pressed);
  input.Push(InputEvent::Move(0, {700, 100}));
  input.Push(InputEvent::Up(0, {700, 100}));
  Frame();
  EXPECT_EQ(clicks, 0) << "released elsewhere";
  EXPECT_EQ(button->currentState(), Button::SelectionState::Normal);

  // Press and release may share a frame: queued events are handled one after another, not merged
  // into a final state.
  input.Push(InputEvent::Down(0, {700, 100}));
  input.Push(InputEvent::Up(0, kButton));
  Frame();
  EXPECT_EQ(clicks, 0) << "pressed elsewhere";

  // Sliding off and back on before letting go still clicks.
  input.Push(InputEvent::Down(0, kButton));
  input.Push(InputEvent::Move(0, {700, 100}));
  input.Push(InputEvent::Move(0, kButton + Vector2(5, 0)));
  input.Push(InputEvent::Up(0, kButton + Vector2(5, 0)));
  Frame();
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);
  // Earlier presses on the button were counted too, so both records start afresh for the disabled
  // button.
  downs = 0;
  surface->heard.clear();
  Tap(0, kButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1) << "the press itself is still reported";
  EXPECT_TRUE(surface->heard.empty()) << "a disabled button still covers the table";

  // UI keeps working in a frozen game.
  button->SetInteractable(true);
  // With time stopped, a press and release must still make a click; pointer 3 shows that the id
  // need not be 0.
  engine.SetTimeScale(0);
  Tap(3, kButton);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointers, DragsBeginPastTheThresholdAndFingersAreTrackedByIdInAnyOrder) {
  input.Push(InputEvent::Down(1, {600, 100}));
  // Five pixels do not start a drag, so just the press is heard; the later move, 20 from the press
  // point, does.
  input.Push(InputEvent::Move(1, {605, 100}));
  Frame();
  EXPECT_EQ(surface->heard, (std::vector<std::string>{"down 1"}));
  input.Push(InputEvent::Down(2, {600, 400}));
  input.Push(InputEvent::Move(1, {620, 100}));
  input.Push(InputEvent::Move(2, {600, 450}));
  Frame();
  // The first finger lifts after the second.
  input.Push(InputEvent::Up(2, {600, 450}));
  input.Push(InputEvent::Up(1, {620, 100}));
  Frame();
  // A release is told as up, click, end: dragging does not cancel the click while the pointer is
  // still over the surface, and the end of the drag comes last.
  EXPECT_EQ(surface->heard, (std::vector<std::string>{"down 1", "down 2", "begin 1", "drag 1", "begin 2", "drag 2",
                                                      "up 2", "click 2", "end 2", "up 1", "click 1",
                                                      "end 1"}));
}

TEST_F(Pointers, HeldPointersEndOnFocusLossAndWhenTheirCanvasIsSwitchedOff) {
  input.Push(InputEvent::Down(0, {600, 100}));
  input.Push(InputEvent::Move(0, {650, 100}));
  Frame();
  input.Push(InputEvent{InputEvent::Kind::FocusLost});
  Frame();
  // A lost pointer gets cancel and then end, with neither up nor click.
  EXPECT_EQ(surface->heard, (std::vector<std::string>{"down 0", "begin 0", "drag 0", "cancel 0", "end 0"}));
  input.Push(InputEvent::Up(0, {650, 100}));  // the late release is nobody's
  Frame();
  EXPECT_EQ(surface->heard.size(), 5u);

  surface->heard.clear();
  input.Push(InputEvent{InputEvent::Kind::FocusGained});
  input.Push(InputEvent::Down(1, {600, 100}));
  input.Push(InputEvent::Move(1, {650, 100}));
  Frame();
  // The surface is a direct child of the table canvas, so its parent carries the Canvas. Switching
  // that off must end the held drag in the next frame.
  surface->gameObject().transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(surface->heard, (std::vector<std::string>{"down 1", "begin 1", "drag 1", "cancel 1", "end 1"}));
  input.Push(InputEvent::Move(1, {700, 100}));
  input.Push(InputEvent::Up(1, {700, 100}));
  Frame();
  EXPECT_EQ(surface->heard.size(), 5u);

  // A button pressed when its screen closes comes back unpressed and never clicks.
  surface->gameObject().transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(true);
  input.Push(InputEvent::Down(0, kButton));
  Frame();
  button->gameObject().SetActive(false);
  Frame();
  // Active again before the release arrives, so the release does land on a live button, and the
  // forgotten press is what prevents the click.
  button->gameObject().SetActive(true);
  input.Push(InputEvent::Up(0, kButton));
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(button->currentState(), Button::SelectionState::Pressed);
}

}  // namespace
}  // namespace dd
