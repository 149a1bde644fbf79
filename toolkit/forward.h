#pragma once

// Forward declarations of the toolkit's types, for headers that only name
// them; include the type's own header to use it.

namespace toolkit {

// Object model
class App;
template<typename T>
class Context;
template<typename T>
class Entity;
template<typename T>
class WeakEntity;
class Subscription;
class Task;

// Windows and platforms
class Window;
struct WindowOptions;
class Platform;
class PlatformWindow;
class PlatformWindowCallbacks;
class DesktopServices;
class HeadlessPlatform;
class HeadlessPlatformWindow;
class TestWindow;

// Elements, layout and paint
class Element;
class AnyElement;
class Div;
struct ElementId;
struct HitboxId;
struct Hitbox;
class LayoutEngine;
class Scene;
class PathBuilder;
class AtlasRegistry;
class GlRenderer;
class ScrollHandle;
class UniformListScrollHandle;
class ListState;
class ImageCache;

// Text
struct TextStyle;
struct TextStyleRefinement;
class TextBackend;
class TextEngine;
class NativeTextBackend;
class FontDatabase;
class GlyphRasterizer;
class LineLayoutCache;

// Input
class FocusHandle;
class WeakFocusHandle;
class KeyDispatch;
struct KeyDownEvent;
struct Keystroke;
class Keymap;
class Action;
class InputHandler;

}
