// The renderer (Engine::GetRenderer(); Render() is the last step of a frame).
//
// World pass: every registered IWorldDrawable, sorted by (sorting layer, sorting order); ties
// keep registration order (a drawable registers when it is enabled, so one re-enabled later
// draws after its equals). Quads go through the main camera (or the default view when there is
// none) into screen pixels and are batched by texture into one vertex/index buffer that is
// reused frame to frame (no allocation once warmed up). Quads wholly off screen are dropped.
//
// Sprite masks: a drawable that is VisibleInsideMask is clipped to the union of the screen
// bounding boxes of the enabled masks that affect its sorting value; VisibleOutsideMask to the
// rest of the screen. Masks apply scene-wide (not per hierarchy): a balloon that sinks into a box
// is hidden wherever it overlaps the box's mask. A clipped drawable is drawn once per visible
// rectangle with IRenderBackend::SetClipRect.
//
// UI pass: the UI layer (Engine::UI()) draws on top, canvas by canvas in tree order.
//
// Textures: a sprite's image is loaded through the engine's backend the first time it is drawn
// and the id cached on the Sprite (one load per image file, shared by sprites cut from it). They
// belong to that backend for the rest of the run; the renderer frees them when it is destroyed if
// the engine still has that backend set (a runner that destroys its backend first sets none).
//
// Draw list: the batches above are then merged into as few draw calls as the picture allows. A
// quad joins the earliest batch of its texture (and clip) such that it overlaps nothing drawn
// between that batch and itself, and a quad no batch takes starts one right after the last batch
// it overlaps; so the result looks exactly as drawing in sorted order would (draws that do not
// overlap may change places), and sprites packed into one atlas page cost one draw call however
// they interleave with other pages.
// A quad wholly under an opaque quad drawn later (a backdrop covering the sky) is dropped, and
// one whose end such a quad covers from side to side is cut back to the part that shows.
// A draw call whose quads are all opaque (an opaque sprite at full alpha) is drawn without
// blending: a software renderer then neither reads the pixels under it nor keeps what it had
// queued for screen tiles it covers wholly. Being opaque never costs a call of its own. The
// opaque rows of a strip (Sprite::opaqueRows, a ground's body) covering at least
// kOpaqueBodyShare of the screen (counted for the whole strip when a piece of it is drawn, as
// where a tiled ground's texture wraps) are emitted as a quad of their own, so that they hide
// what is behind them.
//
// With no backend (unit tests) Render() still builds the buffers, so a test can read what
// would have been drawn: Vertices(), Batches(), Items() in sorted order, DrawBatches() with
// DrawVertices() as submitted, Stats().
//
// Frames that would submit what the last one drawn did, to within a fifth of a pixel, are not
// drawn (FrameDrawn() is false; the window keeps showing the last picture): an idle menu costs
// no rendering, and something drifting slowly is drawn each time it has moved that far. While
// no finger is down and what changed covers under a tenth of the screen (a balloon swaying on
// the map), frames are drawn at most kSmallChangeFps times a second.
inline constexpr double kSmallChangeFps = 20;
inline constexpr double kOpaqueBodyShare = 1.0 / 64;
// Invalidate() forces the next frame to draw (the window was exposed or lost its contents).
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/math.h"
#include "platform/core/render_types.h"

namespace engine {

class Engine;

// The authored sorting-layer table (assets/Data/SortingLayers.json: {"layers": [names...]}).
// A layer's index is its draw order: later layers draw on top.
class SortingLayers {
 public:
  SortingLayers();  // just "Default"
  // Replaces the table; false (table unchanged) when the JSON is not a list of distinct names.
  bool Load(const nlohmann::json& j, std::string* error);

  int Count() const { return int(_names.size()); }
  const std::string& Name(int index) const;
  // -1 when there is no such layer.
  int IndexOf(std::string_view name) const;
  // The "Default" layer, or 0.
  int DefaultIndex() const;
  // nullptr-terminated names, for authoring a layer by name through FieldVisitor::VisitEnum.
  const char* const* Names() const { return _cnames.data(); }

 private:
  void Rebuild();
  std::vector<std::string> _names;
  std::vector<const char*> _cnames;
};

// The table of the current engine (or the built-in one when there is no engine).
const SortingLayers& CurrentSortingLayers();

// Something that masks sprites: its world bounding box and the sorting values it affects.
class ISpriteMaskShape {
 public:
  virtual ~ISpriteMaskShape() = default;
  // False when it has nothing to mask with (no sprite).
  virtual bool MaskWorldBounds(Bounds& out) const = 0;
  virtual bool AffectsSorting(int sortingLayer, int sortingOrder) const = 0;
};

// One run of triangles with one texture and one clip state, as handed to DrawTriangles.
struct DrawBatch {
  TextureId texture = kNoTexture;
  const Sprite* sprite = nullptr;  // the first quad's sprite (null: flat colour or text)
  int firstVertex = 0, vertexCount = 0;
  int firstIndex = 0, indexCount = 0;  // indices are relative to firstVertex
  bool clipped = false;
  Rect clip;  // screen pixels, bottom-left origin, when clipped
  bool ui = false;
  bool opaque = false;  // every quad opaque: drawn without blending (SetOpaque)
};

// What one drawable (or UI graphic) emitted this frame, in draw order.
struct DrawItem {
  const void* source = nullptr;  // the IWorldDrawable* or the UI graphic
  bool ui = false;
  int sortingLayer = 0, sortingOrder = 0;
  int firstVertex = 0, vertexCount = 0;  // before any mask copies
  int quadCount = 0;
};

struct RenderStats {
  int drawables = 0;    // world drawables visited
  int items = 0;        // world + UI items that emitted at least one quad
  int quads = 0;        // quads kept (mask copies count again)
  int culledQuads = 0;  // quads dropped as off screen
  int batches = 0;
  int maskedOut = 0;         // drawables wholly hidden by masks
  int drawCalls = 0;         // batches of the draw list (what the backend is handed)
  int coveredQuads = 0;      // quads dropped as wholly under an opaque quad drawn later
  int cutQuads = 0;          // quads cut back where an opaque quad drawn later hides one end
  double coveredPixels = 0;  // screen pixels of the submitted quads, summed (overdraw x area)
  double opaquePixels = 0;   // the part of coveredPixels drawn without blending
};

// The sprite's texture coordinate (0..1 of the whole image, v down) of a point given in the
// sprite's own rectangle (su, sv 0..1, sv up).
Vec2 SpriteTexCoord(const Sprite& s, float su, float sv);

class Renderer final : public WorldDrawList {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render();

  void AddDrawable(IWorldDrawable* d);
  void RemoveDrawable(IWorldDrawable* d);
  int DrawableCount() const;
  void AddMask(ISpriteMaskShape* m);
  void RemoveMask(ISpriteMaskShape* m);
  // Enabled cameras, for choosing the next main camera when the current one goes away.
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);

  const SortingLayers& Layers() const { return _layers; }
  SortingLayers& MutableLayers() { return _layers; }

  // The view of the main camera, or the default view over the current screen size.
  CameraView CurrentView() const;

  // The backend texture of a sprite, loaded on first use and cached on the sprite; 0 without a
  // backend or when the file cannot be loaded.
  TextureId TextureFor(const Sprite& s);
  // Frees, once `seconds` of game time have passed (and a frame was rendered in them), the
  // texture of every image not drawn since; one drawn again later is loaded again. A new call
  // starts the wait again.
  void ReleaseUndrawnTextures(double seconds);
  // Images with a texture held now.
  int LoadedTextureCount() const { return int(_textureByFile.size()); }

  // --- WorldDrawList (also used by the UI pass) -----------------------------------------------
  void AddSprite(const Sprite& sprite, const Affine2D& worldFromLocal, Color color,
                 bool flipX = false, bool flipY = false) override;
  void AddQuad(const Sprite* sprite, const Vec2 corners[4], const Vec2 uvs[4],
               Color color) override;
  // A quad with a texture that is not a sprite (rasterised text).
  void AddTextureQuad(TextureId texture, const Vec2 corners[4], const Vec2 uvs[4], Color color);

  // Brackets the quads of one UI graphic (the UI pass calls these around each graphic).
  void BeginItem(const void* source, bool ui, int layer, int order);
  void EndItem();

  // --- The last frame, as it was (or would have been) handed to the backend --------------------
  const std::vector<Vertex>& Vertices() const { return _vertices; }
  const std::vector<int>& Indices() const { return _indices; }
  const std::vector<DrawBatch>& Batches() const { return _batches; }
  const std::vector<DrawItem>& Items() const { return _items; }
  const RenderStats& Stats() const { return _stats; }
  const std::vector<Vertex>& DrawVertices() const { return _drawVertices; }
  const std::vector<int>& DrawIndices() const { return _drawIndices; }
  const std::vector<DrawBatch>& DrawBatches() const { return _drawBatches; }

  // Whether the last Render() handed a frame to the backend (false when it equalled the last
  // one drawn, or when there is no backend). The platform presents only frames that were drawn.
  bool FrameDrawn() const { return _frameDrawn; }
  void Invalidate() { _lastFrameValid = false; }

 private:
  struct Order {
    int layer, order, seq;
  };
  void LoadSortingLayers();
  void BuildWorld();
  void BuildUI();
  void Submit(const Rect& damage);
  void RefreshMainCamera();
  void ApplyMasks(MaskInteraction mi, int layer, int order, int firstBatch);
  void Emit(TextureId tex, const Sprite* key, const Vec2 corners[4], const Vec2 uvs[4], Color c,
            bool opaque = false);
  void EmitSpriteQuad(const Sprite& s, Vec2 corners[4], Vec2 uvs[4], Color c);
  bool SameTexture(const DrawBatch& b, TextureId tex, const Sprite* key) const;
  void BuildDrawList();
  // Whether the draw list equals the last one drawn; else the screen area of what differs
  // (boxes of the changed quads, old and new), or a full screen when the lists differ in form.
  // changedArea: the screen area of what moved visibly; damage: the rectangle (pixels, origin
  // top-left) holding every difference from the last frame drawn, however small (w 0 when the
  // frames differ in more than positions and colours).
  bool SameAsLastFrame(double* changedArea, Rect* damage) const;

  Engine& _engine;
  SortingLayers _layers;
  std::vector<IWorldDrawable*> _drawables;  // registration order; null while removed mid-render
  std::vector<ISpriteMaskShape*> _masks;
  std::vector<Camera*> _cameras;
  std::vector<Order> _order;
  std::vector<Rect> _maskRects;
  std::vector<Rect> _regionA, _regionB, _regionC;
  struct TextureEntry {
    TextureId id = kNoTexture;
    uint32_t epoch = 0;  // the last epoch it was drawn in
  };
  void FinishTextureSweep();
  std::unordered_map<std::string, TextureEntry> _textureByFile;
  // Bumped when a sweep starts, so every sprite looks its texture up once more (which marks it
  // drawn) and none keeps an id that is freed.
  uint32_t _textureEpoch = 0;
  double _sweepEnd = -1;  // game time the sweep under way ends; -1: none
  int _sweepFramesDrawn = 0;
  IRenderBackend* _textureOwner = nullptr;  // the backend the cached textures belong to

  std::vector<Vertex> _vertices;
  std::vector<int> _indices;
  std::vector<DrawBatch> _batches;
  std::vector<DrawItem> _items;
  RenderStats _stats;

  // The draw list (see above), rebuilt each frame into reused buffers.
  struct QuadBox {
    float x0, y0, x1, y1;
  };
  struct Group {
    DrawBatch batch;  // texture, clip, ui; counts filled when written out
    QuadBox box;      // union of its quads
    int head = -1, tail = -1, quads = 0;
  };
  std::vector<QuadBox> _quadBox;      // per quad of _vertices (4 vertices each)
  std::vector<int> _quadNext;         // next quad in its group, -1 at the end
  std::vector<uint8_t> _quadOpaque;   // drawn with an opaque texel area and alpha 1
  std::vector<uint8_t> _quadCovers;   // opaque, unclipped and axis-aligned: hides what is under
  std::vector<uint8_t> _quadDropped;  // wholly under a later opaque quad
  std::vector<int> _quadBatch;        // the authored batch of each quad
  std::vector<Group> _groups;
  std::vector<Vertex> _drawVertices;
  std::vector<int> _drawIndices;
  std::vector<DrawBatch> _drawBatches;
  // What was last handed to the backend, to skip frames that would draw it again.
  std::vector<Vertex> _lastVertices;
  std::vector<int> _lastIndices;
  std::vector<DrawBatch> _lastBatches;
  Color _lastClear;
  bool _lastFrameValid = false;
  bool _frameDrawn = false;
  IRenderBackend* _lastBackend = nullptr;
  uint64_t _lastGeneration = 0;
  double _lastDrawnTime = -1;
  // Per-frame figures handed to the event log (when one is open) every kStatFrames frames.
  static constexpr int kStatFrames = 60;
  std::vector<int> _statDrawCalls;
  std::vector<float> _statOverdraw;
  std::vector<float> _statUnblended;  // the part of the overdraw drawn without blending
  int _statFrames = 0;
  void RecordStats();

  // Per-frame state.
  CameraView _view;
  bool _rendering = false;
  bool _uiPass = false;
  bool _breakBatch = true;
  bool _removedDuringRender = false;
  int _itemIndex = -1;
  IRenderBackend* _backend = nullptr;
};

}  // namespace engine
