/*
 * Draws textured, coloured 2D triangles into an SDL window through OpenGL 2, with entry points
 * fetched at run time. Pictures and text become premultiplied textures kept in slots, and drawing
 * calls add vertices and commands to two per-frame lists. EndFrame sends those lists to GL in one
 * pass, so a frame runs BeginFrame, draws, EndFrame, then Present. When RedrawOnly was called for
 * the frame and the driver can do it, the frame goes to an offscreen canvas that outlives it,
 * which lets the next frame repaint just a damaged rectangle. Damage and the canvas request last
 * for one frame, while _canvasValid carries over to say whether the canvas holds the last one.
 */
#include "platform/sdl/gl_render_backend.h"

#define GL_GLEXT_PROTOTYPES 1  // only for the function types below; every entry point is looked up
#include <SDL_opengl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/core/log.h"

namespace engine {

// The entry points, looked up through SDL at run time: nothing links against a GL library, and a
// driver without one of them is refused with its name in the log.
// clang-format off
#define POPRIDE_GL_FUNCTIONS(X) \
  X(glGetString) X(glGetIntegerv) X(glGetError) X(glViewport) X(glClearColor) X(glClear)         \
  X(glEnable) X(glDisable) X(glBlendFunc) X(glScissor) X(glGenTextures) X(glDeleteTextures)      \
  X(glBindTexture) X(glTexParameteri) X(glTexImage2D) X(glPixelStorei) X(glReadPixels)           \
  X(glDrawArrays) X(glActiveTexture) X(glCreateShader) X(glShaderSource) X(glCompileShader)      \
  X(glGetShaderiv) X(glGetShaderInfoLog) X(glDeleteShader) X(glCreateProgram)                    \
  X(glAttachShader) X(glBindAttribLocation) X(glLinkProgram) X(glGetProgramiv)                   \
  X(glGetProgramInfoLog) X(glDeleteProgram) X(glUseProgram) X(glGetUniformLocation)              \
  X(glUniform1i) X(glUniform2f) X(glUniform4f) X(glGenBuffers) X(glDeleteBuffers) X(glBindBuffer)               \
  X(glBufferData) X(glVertexAttribPointer) X(glEnableVertexAttribArray)
// clang-format on

// GL 3 (or ARB_framebuffer_object): the canvas that lets a frame redraw only what changed.
// Without them every frame is drawn whole.
// clang-format off
#define POPRIDE_GL_CANVAS_FUNCTIONS(X) \
  X(glGenFramebuffers) X(glDeleteFramebuffers) X(glBindFramebuffer) X(glFramebufferTexture2D) \
  X(glCheckFramebufferStatus) X(glBlitFramebuffer)
// clang-format on

struct GlFunctions {
// The type is taken from the prototype in the GL headers. decltype does not evaluate its operand,
// so naming the function here creates no link dependency.
#define POPRIDE_GL_MEMBER(name) decltype(&::name) name = nullptr;
  POPRIDE_GL_FUNCTIONS(POPRIDE_GL_MEMBER)
  POPRIDE_GL_CANVAS_FUNCTIONS(POPRIDE_GL_MEMBER)
#undef POPRIDE_GL_MEMBER

  // The name of the first entry point the driver lacks, or "" when it has them all.
  std::string Load() {
// Returns from Load at the first missing name, so the members after it stay null. The destructor
// tests the delete functions for that reason before calling them.
#define POPRIDE_GL_LOAD(fn)                                        \
  fn = reinterpret_cast<decltype(fn)>(SDL_GL_GetProcAddress(#fn)); \
  if (!fn) return #fn;
    POPRIDE_GL_FUNCTIONS(POPRIDE_GL_LOAD)
#undef POPRIDE_GL_LOAD
    return {};
  }
  // Unlike Load, this goes on past a missing entry and reports one answer for the whole set, since
  // a driver without a canvas is still usable.
  bool LoadCanvas() {
    bool all = true;
#define POPRIDE_GL_LOAD_OPTIONAL(fn)                               \
  fn = reinterpret_cast<decltype(fn)>(SDL_GL_GetProcAddress(#fn)); \
  all &= fn != nullptr;
    POPRIDE_GL_CANVAS_FUNCTIONS(POPRIDE_GL_LOAD_OPTIONAL)
#undef POPRIDE_GL_LOAD_OPTIONAL
    return all;
  }
};

namespace {

// Maps pixels, with y pointing down, to GL clip space, with y pointing up. u_scale is 2 / size: in
// a 1280 wide window x = 640 gives 640 * 2 / 1280 - 1 = 0, the centre, and y = 0 gives 1, the top
// edge.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x * u_scale.x - 1.0, 1.0 - a_position.y * u_scale.y, 0.0, 1.0);
}
)";

// The added uniform is zero. It keeps Mesa 22's software driver off its "linear" fast path for
// simple shaders: that path would fill about twice as fast, but it paints some 64-pixel tiles
// wrongly in this game's frames (a recorded ride replayed through it shows the sky drawn from
// another texture and stray blocks of colour; the same replay is right with the path turned off
// by LP_PERF=no_rast_linear), and loses what is drawn into a texture.
constexpr const char* kFragmentShader = R"(
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_zero;
void main() {
  gl_FragColor = texture2D(u_texture, v_uv) * v_color + u_zero;
}
)";

// Fixed attribute slots. BuildProgram binds the shader names to them and EndFrame points the
// vertex fields at them, so both sides must use these values.
enum Attribute : unsigned { kPosition = 0, kUv = 1, kColor = 2 };

// Adding 0.5 before the cast rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128. The
// clamp keeps the result within 0 to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// ARGB8888 (B, G, R, A in memory on little-endian machines) with colour times alpha.
SDL_Surface* PremultipliedBgra(SDL_Surface* s) {
  // The conversion makes a new surface, so the caller's picture is not changed. The caller of this
  // function owns the result and must free it.
  SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!out) return nullptr;
  for (int y = 0; y < out->h; ++y) {
    // Rows are found by pitch, which counts bytes and may be larger than four times the width.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                          size_t(y) * size_t(out->pitch));
    for (int x = 0; x < out->w; ++x) {
      const Uint32 p = row[x];
      const Uint32 a = p >> 24;
      // Full alpha would give every colour back unchanged, so opaque pixels are skipped.
      if (a == 255) continue;
      // Adding 127 rounds the division to nearest. Colour 200 at alpha 128 gives (25600 + 127) /
      // 255 = 100.
      auto mul = [a](Uint32 c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (mul((p >> 16) & 255) << 16) | (mul((p >> 8) & 255) << 8) | mul(p & 255);
    }
  }
  return out;
}

}  // namespace

// A constructor cannot return failure, so the outcome of Init is kept in _ok. After a failed Init
// the members may be partly set up, and the destructor copes with that.
GlRenderBackend::GlRenderBackend(SDL_Window* window, bool vsync)
    : _window(window), _gl(std::make_unique<GlFunctions>()) {
  _ok = Init(vsync);
}

bool GlRenderBackend::Init(bool vsync) {
  // The order matters from here: the context must exist and be current before entry points are
  // looked up, because some platforms resolve them per context.
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    LogInfo(std::string("no GL context: ") + SDL_GetError());
    return false;
  }
  if (SDL_GL_MakeCurrent(_window, _context) != 0) {
    LogInfo(std::string("GL context not current: ") + SDL_GetError());
    return false;
  }
  if (std::string missing = _gl->Load(); !missing.empty()) {
    LogInfo("GL driver lacks " + missing);
    return false;
  }
  const auto* renderer = reinterpret_cast<const char*>(_gl->glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(_gl->glGetString(GL_VERSION));
  _driverName = std::string(renderer ? renderer : "?") + ", GL " + (version ? version : "?");
  // Compares just the first character of the version string, so a driver reporting 1.4 is refused
  // and one reporting 2.1 or 4.6 passes.
  if (!version || version[0] < '2') {
    LogInfo("GL 2 needed, the driver has " + _driverName);
    return false;
  }
  if (!BuildProgram(_program, kFragmentShader)) return false;
  _canvasAvailable = _gl->LoadCanvas();
  _gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
  _gl->glGenBuffers(1, &_buffer);
  // A single white texel stands in when a draw names no texture. White times the vertex colour is
  // the vertex colour, so flat shapes use the same shader as pictures.
  const Uint32 white = 0xffffffffu;
  _gl->glGenTextures(1, &_white);
  _gl->glBindTexture(GL_TEXTURE_2D, _white);
  // The default minifying filter expects mipmaps. With level 0 alone the texture would count as
  // incomplete, so the filter has to be set.
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  _gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    &white);
  // Set once for the life of the context; EndFrame just switches blending on and off. The source
  // factor is GL_ONE because texels and vertex colours already carry their alpha, and multiplying
  // again would darken soft edges.
  _gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied source over
  // _vsync records what was obtained: it stays false when vsync was asked for but the driver
  // refused the swap interval.
  _vsync = vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync) SDL_GL_SetSwapInterval(0);
  if (GLenum e = _gl->glGetError(); e != GL_NO_ERROR) {
    LogInfo("GL setup failed: error " + std::to_string(e));
    return false;
  }
  return true;
}

// Compiles both shaders, links them and sets the uniforms that stay constant. The one that depends
// on the window size is left to EndFrame, which finds it through out.scale.
bool GlRenderBackend::BuildProgram(Program& out, const char* fragmentSource) {
  auto compile = [&](GLenum kind, const char* source) -> GLuint {
    GLuint s = _gl->glCreateShader(kind);
    _gl->glShaderSource(s, 1, &source, nullptr);
    _gl->glCompileShader(s);
    GLint ok = 0;
    _gl->glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[512] = {};
      _gl->glGetShaderInfoLog(s, sizeof log, nullptr, log);
      LogInfo(std::string("GL shader: ") + log);
      _gl->glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  // One shader may have compiled while the other failed, so whichever exists is deleted here. GL
  // never returns 0 for a valid shader.
  if (!vs || !fs) {
    if (vs) _gl->glDeleteShader(vs);
    if (fs) _gl->glDeleteShader(fs);
    return false;
  }
  const GLuint p = _gl->glCreateProgram();
  // Stored before linking, so that the destructor deletes the program even when the link fails
  // below.
  out.id = p;
  _gl->glAttachShader(p, vs);
  _gl->glAttachShader(p, fs);
  // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
  _gl->glBindAttribLocation(p, kPosition, "a_position");
  _gl->glBindAttribLocation(p, kUv, "a_uv");
  _gl->glBindAttribLocation(p, kColor, "a_color");
  _gl->glLinkProgram(p);
  _gl->glDeleteShader(vs);  // kept alive by the program
  _gl->glDeleteShader(fs);
  GLint linked = 0;
  _gl->glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[512] = {};
    _gl->glGetProgramInfoLog(p, sizeof log, nullptr, log);
    LogInfo(std::string("GL program: ") + log);
    return false;
  }
  // glUniform calls act on the program in use, so it is selected first. Texture unit 0 matches the
  // unit EndFrame makes active.
  _gl->glUseProgram(p);
  _gl->glUniform1i(_gl->glGetUniformLocation(p, "u_texture"), 0);
  // The location is -1 when the linked program has no active uniform of that name.
  if (GLint zero = _gl->glGetUniformLocation(p, "u_zero"); zero >= 0)
    _gl->glUniform4f(zero, 0, 0, 0, 0);
  out.scale = _gl->glGetUniformLocation(p, "u_scale");
  return true;
}

// Also runs after an Init that stopped halfway, hence the tests on names and function pointers. GL
// objects go first, with their context current, and the context goes last.
GlRenderBackend::~GlRenderBackend() {
  if (!_context) return;
  SDL_GL_MakeCurrent(_window, _context);
  if (_gl->glDeleteTextures) {
    for (const auto& s : _slots.All())
      if (s.texture) _gl->glDeleteTextures(1, &s.texture);
    if (_white) _gl->glDeleteTextures(1, &_white);
  }
  DropCanvas();
  if (_buffer && _gl->glDeleteBuffers) _gl->glDeleteBuffers(1, &_buffer);
  if (_gl->glDeleteProgram)
    if (_program.id) _gl->glDeleteProgram(_program.id);
  SDL_GL_DeleteContext(_context);
}

// Asks SDL for the size in pixels on each call, which can differ from the window's size on
// high-density displays. Asking afresh is how RedrawOnly and EndFrame notice a resize.
int GlRenderBackend::Width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return w;
}

int GlRenderBackend::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return h;
}

// Makes a GL texture from a copy of the surface; the surface still belongs to the caller. Returns
// 0 on failure, which is never a valid texture name, and `what` serves just to label the log
// lines.
unsigned GlRenderBackend::Upload(SDL_Surface* surface, const std::string& what) {
  if (surface->w > _maxTextureSize || surface->h > _maxTextureSize) {
    LogError("LoadTexture: " + what + ": " + std::to_string(surface->w) + "x" +
             std::to_string(surface->h) + " is over the GL driver's largest texture (" +
             std::to_string(_maxTextureSize) + ")");
    return 0;
  }
  SDL_Surface* bgra = PremultipliedBgra(surface);
  if (!bgra) {
    LogError("LoadTexture: " + what + ": " + SDL_GetError());
    return 0;
  }
  GLuint t = 0;
  _gl->glGenTextures(1, &t);
  _gl->glBindTexture(GL_TEXTURE_2D, t);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering at a picture's border from mixing in texels from the opposite
  // edge.
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  _gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Row length is counted in pixels, so the pitch in bytes is divided by the four bytes of a
  // pixel. This lets GL step over padding at the end of a row.
  _gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, bgra->pitch / 4);
  // Unsized GL_RGBA: the driver may keep the texels in the BGRA order they come in, no swizzle.
  _gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bgra->w, bgra->h, 0, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, bgra->pixels);
  // Pixel store settings belong to the context, not the texture, so the default is restored for
  // later uploads.
  _gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  SDL_FreeSurface(bgra);
  if (GLenum e = _gl->glGetError(); e != GL_NO_ERROR) {
    LogError("LoadTexture: " + what + ": GL error " + std::to_string(e));
    // The name was generated before the error, so it is released here instead of being leaked.
    _gl->glDeleteTextures(1, &t);
    return 0;
  }
  return t;
}

// A file the slots can already supply skips decoding and upload. Otherwise the picture is decoded,
// uploaded and given a slot; if either of the first two fails, the result is kNoTexture and the
// caller's width and height are not written here.
TextureId GlRenderBackend::LoadTexture(const std::string& file, int* width, int* height) {
  if (TextureId id = _slots.Reuse(file, width, height)) return id;
  SDL_Surface* surface = _pictures.LoadPng(file);
  if (!surface) return kNoTexture;
  // Size and opacity are read now because the surface is freed before they are used.
  const int w = surface->w, h = surface->h;
  const bool opaque = SurfaceOpaque(surface);
  const unsigned t = Upload(surface, file);
  SDL_FreeSurface(surface);
  if (!t) return kNoTexture;
  if (width) *width = w;
  if (height) *height = h;
  ++_generation;
  return _slots.Add(t, w, h, file, opaque);
}

// Rasterises a string into a texture of its own. On failure the default TextRaster is returned.
// The slot is marked not opaque, because the space around glyphs lets the background through.
TextRaster GlRenderBackend::RenderText(const std::string& fontFile, int pixelSize,
                                       const std::string& utf8) {
  TextRaster r;
  SDL_Surface* s = _pictures.RenderText(fontFile, pixelSize, utf8);
  if (!s) return r;
  const unsigned t = Upload(s, "text");
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return r;
  ++_generation;
  r.texture = _slots.Add(t, w, h, {}, false);
  r.width = w;
  r.height = h;
  return r;
}

// Release gives 0 when there is no GL texture to delete, and then nothing else changes. Otherwise
// queued commands naming the texture are emptied, not erased: their vertices stay in the list, so
// the ranges of the other commands remain right, and EndFrame skips a count of 0.
void GlRenderBackend::FreeTexture(TextureId id) {
  const unsigned t = _slots.Release(id);
  if (!t) return;
  // A draw of this frame still names it: the frame is drawn at EndFrame.
  for (Command& c : _commands)
    if (c.texture == t) c.count = 0;
  _gl->glDeleteTextures(1, &t);
  ++_generation;
}

// An id with no slot counts as not opaque, so a caller will not assume that it hides what lies
// beneath.
bool GlRenderBackend::TextureOpaque(TextureId id) const {
  const auto* s = _slots.Find(id);
  return s && s->opaque;
}

// Returns to the state of having no canvas. The names are tested and then zeroed, so EndFrame can
// call this on every whole frame at no GL cost once the canvas is gone.
void GlRenderBackend::DropCanvas() {
  if (_canvasFramebuffer) _gl->glDeleteFramebuffers(1, &_canvasFramebuffer);
  if (_canvasTexture) _gl->glDeleteTextures(1, &_canvasTexture);
  _canvasFramebuffer = _canvasTexture = 0;
  _canvasW = _canvasH = 0;
  _canvasValid = false;
}

// Makes sure a canvas of exactly this size exists. A matching one is kept with its contents. A new
// one holds no frame yet: DropCanvas has cleared _canvasValid, so the first frame into it is drawn
// whole.
bool GlRenderBackend::MakeCanvas(int w, int h) {
  if (_canvasFramebuffer && _canvasW == w && _canvasH == h) return true;
  DropCanvas();
  if (!_canvasAvailable || w <= 0 || h <= 0) return false;
  _gl->glGenTextures(1, &_canvasTexture);
  _gl->glBindTexture(GL_TEXTURE_2D, _canvasTexture);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  _gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    nullptr);
  _gl->glGenFramebuffers(1, &_canvasFramebuffer);
  _gl->glBindFramebuffer(GL_FRAMEBUFFER, _canvasFramebuffer);
  _gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _canvasTexture,
                              0);
  // The window's framebuffer is bound again before the result is examined, so both outcomes leave
  // the same binding.
  const bool complete = _gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  _gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete || _gl->glGetError() != GL_NO_ERROR) {
    LogInfo("GL: no canvas of " + std::to_string(w) + "x" + std::to_string(h) +
            ": every frame is drawn whole");
    DropCanvas();
    // A refused canvas is not tried again, which avoids a failed allocation and a log line on each
    // frame. An empty window size returned earlier and does not set this.
    _canvasAvailable = false;
    return false;
  }
  _canvasW = w;
  _canvasH = h;
  return true;
}

bool GlRenderBackend::RedrawOnly(int x, int y, int w, int h) {
  // Asked for: this frame goes into the canvas, whole if the canvas does not hold the last one.
  _canvasWanted = _canvasAvailable;
  // False means the whole frame must be drawn: the canvas is missing, stale or of another size, or
  // the rectangle is empty. Even then the request above stands, so this frame fills the canvas and
  // the next call can succeed.
  if (!_canvasValid || _canvasW != Width() || _canvasH != Height() || w <= 0 || h <= 0)
    return false;
  _damage[0] = x;
  _damage[1] = y;
  _damage[2] = w;
  _damage[3] = h;
  return true;
}

// Empties the lists but leaves _damage and _canvasWanted alone. RedrawOnly may therefore come
// before or after this call, as long as it precedes EndFrame.
void GlRenderBackend::BeginFrame(Color clear) {
  _clear = clear;
  _opaque = false;
  std::fill(std::begin(_clip), std::end(_clip), 0);
  _frameVertices.clear();
  _commands.clear();
}

void GlRenderBackend::SetClipRect(int x, int y, int w, int h) {
  // An empty rectangle means no clipping, not clipping everything away. Zeroing all four values
  // gives that state a single form, so DrawTriangles can compare clips number by number.
  if (w <= 0 || h <= 0) x = y = w = h = 0;
  _clip[0] = x;
  _clip[1] = y;
  _clip[2] = w;
  _clip[3] = h;
}

// Queues triangles without calling GL. Indexed input is expanded to plain vertices, so one buffer
// and simple ranges serve the whole frame. Vertices are copied, and the caller's arrays are not
// needed afterwards.
void GlRenderBackend::DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
  if (vertexCount <= 0 || !vertices) return;
  unsigned t = _white;
  if (texture != kNoTexture) {
    const auto* slot = _slots.Find(texture);
    if (!slot) return;  // freed: skip, not flat
    t = slot->texture;
  }
  const int n = indices ? indexCount : vertexCount;
  const size_t before = _frameVertices.size();
  // Leftover vertices that do not fill a triangle are ignored: with n = 7 the loop runs for i = 0
  // and i = 3, then stops.
  for (int i = 0; i + 3 <= n; i += 3) {
    int k[3] = {i, i + 1, i + 2};
    if (indices) {
      bool inside = true;
      for (int& j : k) {
        j = indices[j];
        inside &= j >= 0 && j < vertexCount;
      }
      if (!inside) continue;  // a broken triangle is left out, not drawn from stray memory
    }
    for (int j : k) {
      const Vertex& v = vertices[j];
      // Vertex colours are premultiplied like the texels, so their product in the shader is
      // premultiplied too. Alpha is clamped first, since a value above 1 would otherwise brighten
      // the colour.
      const float a = std::clamp(v.color.a, 0.0f, 1.0f);
      _frameVertices.push_back(
          {v.x,
           v.y,
           v.u,
           v.v,
           {ToByte(v.color.r * a), ToByte(v.color.g * a), ToByte(v.color.b * a), ToByte(a)}});
    }
  }
  const int added = int(_frameVertices.size() - before);
  // With every triangle left out no command is made, so a queued command starts with a count above
  // 0.
  if (added == 0) return;
  const bool blend = !_opaque;
  // Joins this draw to the previous command when state matches and the vertices follow on
  // directly. Two quads of six vertices become first 0, count 12: one draw call. Only the last
  // command is considered, because joining an earlier one would change the painting order.
  if (!_commands.empty()) {
    Command& last = _commands.back();
    if (last.texture == t && last.blend == blend && std::equal(_clip, _clip + 4, last.clip) &&
        last.first + last.count == int(before)) {
      last.count += added;
      return;
    }
  }
  Command c;
  c.texture = t;
  c.blend = blend;
  std::copy(_clip, _clip + 4, c.clip);
  c.first = int(before);
  c.count = added;
  _commands.push_back(c);
}

void GlRenderBackend::EndFrame() {
  const int w = Width(), h = Height();
  // Into the canvas while frames change in small parts: it keeps the frame, so the next may
  // redraw a part. Frames drawn whole go straight to the window, which saves copying the canvas
  // over (a sixth of a busy frame's cost under a software GL), and the canvas is given back.
  const bool canvas = _canvasWanted && MakeCanvas(w, h);
  if (!canvas) DropCanvas();
  // A partial redraw needs the previous frame's pixels. A canvas that MakeCanvas has just created
  // or resized fails the _canvasValid test and is painted in full.
  const bool partial = canvas && _canvasValid && _damage[2] > 0;
  _gl->glBindFramebuffer(GL_FRAMEBUFFER, canvas ? _canvasFramebuffer : 0);
  _gl->glViewport(0, 0, w, h);
  _gl->glUseProgram(_program.id);
  // The window size can be zero, so each division is guarded.
  _gl->glUniform2f(_program.scale, w > 0 ? 2.0f / float(w) : 0.0f, h > 0 ? 2.0f / float(h) : 0.0f);
  // What the frame may touch: the damaged rectangle, or all of it. GL counts rows from the bottom.
  auto scissor = [&](const int* clip) {
    // Starts from the whole window and shrinks to the command's clip, then to the damage, so a
    // partial frame cannot paint outside its rectangle.
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (clip && clip[2] > 0) {
      x0 = std::max(x0, clip[0]), y0 = std::max(y0, clip[1]);
      x1 = std::min(x1, clip[0] + clip[2]), y1 = std::min(y1, clip[1] + clip[3]);
    }
    if (partial) {
      x0 = std::max(x0, _damage[0]), y0 = std::max(y0, _damage[1]);
      x1 = std::min(x1, _damage[0] + _damage[2]), y1 = std::min(y1, _damage[1] + _damage[3]);
    }
    if (!partial && !(clip && clip[2] > 0)) {
      _gl->glDisable(GL_SCISSOR_TEST);
      return;
    }
    // Example: in a window 720 high, a clip at y = 100 with height 50 has y1 = 150, so GL gets a
    // bottom row of 720 - 150 = 570. Rectangles that do not overlap would give a negative size,
    // which GL rejects, so sizes stop at 0 and nothing is drawn.
    _gl->glEnable(GL_SCISSOR_TEST);
    _gl->glScissor(x0, h - std::max(y0, y1), std::max(0, x1 - x0), std::max(0, y1 - y0));
  };
  // glClear obeys the scissor, so this must come first: a partial frame then clears the damaged
  // rectangle and keeps the rest of the canvas.
  scissor(nullptr);
  _gl->glClearColor(_clear.r, _clear.g, _clear.b, 1.0f);
  _gl->glClear(GL_COLOR_BUFFER_BIT);
  _drawCalls = 0;
  if (!_frameVertices.empty()) {
    _gl->glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // All vertices go up in one transfer, and each command below draws a range of them.
    _gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_frameVertices.size() * sizeof(GlVertex)),
                      _frameVertices.data(), GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(GlVertex));
    _gl->glEnableVertexAttribArray(kPosition);
    _gl->glEnableVertexAttribArray(kUv);
    _gl->glEnableVertexAttribArray(kColor);
    _gl->glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(GlVertex, x)));
    _gl->glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(GlVertex, u)));
    // GL_TRUE makes GL scale the bytes from 0..255 to 0..1, undoing ToByte.
    _gl->glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(offsetof(GlVertex, rgba)));
    _gl->glActiveTexture(GL_TEXTURE0);
    // These start at values that make the first command set its texture, blending and clip.
    // Uploads between frames bind other textures, so state left from the last frame cannot be
    // relied on.
    unsigned boundTexture = 0;
    int blendState = -1;
    const int* lastClip = nullptr;
    for (const Command& c : _commands) {
      // Emptied by FreeTexture: the texture name is gone and must not be bound.
      if (c.count == 0) continue;
      if (c.texture != boundTexture) {
        _gl->glBindTexture(GL_TEXTURE_2D, c.texture);
        boundTexture = c.texture;
      }
      if (int(c.blend) != blendState) {
        c.blend ? _gl->glEnable(GL_BLEND) : _gl->glDisable(GL_BLEND);
        blendState = int(c.blend);
      }
      if (!lastClip || !std::equal(c.clip, c.clip + 4, lastClip)) {
        scissor(c.clip);
        // Points into _commands, which does not change during this loop.
        lastClip = c.clip;
      }
      _gl->glDrawArrays(GL_TRIANGLES, c.first, c.count);
      ++_drawCalls;
    }
  }
  _gl->glDisable(GL_SCISSOR_TEST);
  // Damage and the canvas request are used up here, so a frame without a new RedrawOnly call is
  // drawn whole and straight to the window.
  std::fill(std::begin(_damage), std::end(_damage), 0);
  _canvasWanted = false;
  // After drawing into it the canvas holds a complete frame, whether it was painted whole or in
  // part.
  _canvasValid = canvas;
  if (GLenum e = _gl->glGetError(); e != GL_NO_ERROR && !_frameErrorReported) {
    // Once: a driver fault would otherwise fill the log every frame.
    LogError("GL frame: error " + std::to_string(e));
    _frameErrorReported = true;
  }
}

// Copies the finished frame out, top row first. Call it after EndFrame and before Present: without
// a canvas the pixels come from the window's back buffer, whose contents are undefined after a
// swap. On failure the output arguments are left untouched.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
  _gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  if (_canvasValid) _gl->glBindFramebuffer(GL_FRAMEBUFFER, _canvasFramebuffer);
  _gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  if (_canvasValid) _gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (GLenum e = _gl->glGetError(); e != GL_NO_ERROR) {
    LogError("ReadPixels: GL error " + std::to_string(e));
    return false;
  }
  // GL's first row is the bottom one; the window shows no alpha, so every pixel is opaque.
  rgba.resize(rows.size());
  // Flips the rows: with h = 3, output row 0 comes from GL row 2 and row 2 from GL row 0.
  const size_t stride = size_t(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(&rgba[size_t(y) * stride], &rows[size_t(h - 1 - y) * stride], stride);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  width = w;
  height = h;
  return true;
}

void GlRenderBackend::Present() {
  if (_canvasValid) {
    // The canvas to the window as it is: a copy of rows, not a textured quad, which the software
    // GL would shade pixel by pixel.
    _gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, _canvasFramebuffer);
    // Reading and drawing targets are bound separately, because the copy goes from the canvas to
    // the window.
    _gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit is limited by the scissor too, and the whole window must be covered here even after a
    // partial frame, since a swap may leave older pixels in the back buffer.
    _gl->glDisable(GL_SCISSOR_TEST);
    _gl->glBlitFramebuffer(0, 0, _canvasW, _canvasH, 0, 0, _canvasW, _canvasH, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    _gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  SDL_GL_SwapWindow(_window);
}

// The canvas is no longer taken to hold the last frame, so RedrawOnly answers false until a whole
// frame has been drawn into it. The canvas itself is kept for reuse.
void GlRenderBackend::OutputLost() {
  ++_generation;
  _canvasValid = false;
}

}  // namespace engine
