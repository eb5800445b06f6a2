/*
 * Loads, saves and copies an object's fields through FieldVisitor classes: a visit callback
 * presents the fields one by one, and the visitor decides what happens to each. JsonReader fills
 * values, resources and array sizes in the Values pass and resolves node references in the other,
 * so the Values pass has to come first for references inside arrays to have elements to land in.
 * JsonWriter produces JSON in forms that JsonReader accepts. TapeRecorder and TapePlayer carry
 * values through a flat FieldTape without names, so both sides must visit matching fields in the
 * same order.
 */
#include "platform/core/serialize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"

namespace engine {

using nlohmann::json;

// Builds "file: pointer: message". The empty pointer, which in JSON Pointer means the whole
// document, is shown as "/" so the line doesn't have a blank in the middle.
void LoadContext::Error(std::string_view jsonPointer, std::string_view message) {
  std::string line = _file;
  line += ": ";
  line += jsonPointer.empty() ? std::string_view("/") : jsonPointer;
  line += ": ";
  line += message;
  // Logging comes first because the push moves the text out of line.
  LogError(line);
  _errors.push_back(std::move(line));
}

// Escapes one key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". Each input character is
// looked at once, so the '~' written for a '/' is not escaped a second time.
std::string JsonPointerSegment(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

namespace {

// The phrases carry their article so that they fit straight after "got" or "is" in a message. The
// three number kinds share one phrase because the distinction means nothing to someone editing the
// file.
const char* TypeOf(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts #rrggbb and #rrggbbaa in either letter case, and leaves out untouched on failure. For
// example "#ff8000" gives 255/255 = 1, 128/255 = about 0.502, 0, and alpha 1.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  // Seven characters make three pairs, so ch[3] keeps its initial 1 (opaque); nine make four and
  // overwrite it.
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

// Reads one object tree in one pass. A field whose key is absent keeps its value, so defaults set
// beforehand survive, and an error in one field does not stop the fields after it.
class JsonReader final : public FieldVisitor {
 public:
  JsonReader(LoadContext& ctx, FieldPass pass, std::string pointer)
      : _ctx(ctx), _pass(pass), _path(std::move(pointer)) {}

  void ReadObject(const json& object, const std::function<void(FieldVisitor&)>& visit,
                  std::initializer_list<std::string_view> extraKeys) {
    if (!object.is_object()) {
      // Reported in the Values pass only; the reference pass meets the same JSON and would repeat
      // the message.
      if (Values()) Error(std::string("expected an object, got ") + TypeOf(object));
      return;
    }
    _frames.push_back({&object, {}});
    visit(*this);
    // Has to follow the visit: only then is it known which keys were claimed, and the rest are
    // reported as unknown unless extraKeys lists them.
    PopFrame(extraKeys);
  }

  void Visit(const char* name, bool& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    if (!s.value->is_boolean()) return Expected("true or false", *s.value);
    v = s.value->get<bool>();
  }
  void Visit(const char* name, int& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    ReadInt(*s.value, v);
  }
  void Visit(const char* name, float& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    if (!s.value->is_number()) return Expected("a number", *s.value);
    v = float(s.value->get<double>());
  }
  void Visit(const char* name, double& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    if (!s.value->is_number()) return Expected("a number", *s.value);
    v = s.value->get<double>();
  }
  void Visit(const char* name, std::string& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    if (!s.value->is_string()) return Expected("a string", *s.value);
    v = s.value->get<std::string>();
  }
  void Visit(const char* name, Vec2& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    // Starting from the current value lets {"x": 5} change x alone. Working on a copy means an
    // error halfway through leaves v as it was.
    float c[2] = {v.x, v.y};
    if (ReadFloats(*s.value, c, 2, 2, "xy", "[x, y] or {\"x\", \"y\"}")) v = {c[0], c[1]};
  }
  void Visit(const char* name, Vec3& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    // With the two-number form c[2] is not written, so [x, y] keeps the current z.
    float c[3] = {v.x, v.y, v.z};
    if (ReadFloats(*s.value, c, 2, 3, "xyz", "[x, y], [x, y, z] or {\"x\", \"y\", \"z\"}"))
      v = {c[0], c[1], c[2]};
  }
  void Visit(const char* name, Color& v) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    const json& j = *s.value;
    const char* forms = "[r, g, b(, a)], {\"r\", \"g\", \"b\", \"a\"} or \"#rrggbb(aa)\"";
    if (j.is_string()) {
      Color c;
      if (!ParseHexColor(j.get_ref<const std::string&>(), c))
        return Error("expected a colour as " + std::string(forms) + ", got \"" +
                     j.get<std::string>() + "\"");
      v = c;
      return;
    }
    float c[4] = {v.r, v.g, v.b, v.a};
    // Three numbers mean an opaque colour, as #rrggbb does, whereas an object without "a" keeps
    // the current alpha.
    if (j.is_array() && j.size() == 3) c[3] = 1;
    if (ReadFloats(j, c, 3, 4, "rgba", forms)) v = {c[0], c[1], c[2], c[3]};
  }
  // Turns a name into its index in names, a list ended by a null pointer. An integer is stored
  // without comparing it to the list, which lets the numbers JsonWriter emits for values without a
  // name be read back.
  void VisitEnum(const char* name, int& v, const char* const* names) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    const json& j = *s.value;
    if (j.is_string()) {
      const std::string& text = j.get_ref<const std::string&>();
      std::string known;
      if (names) {
        for (int i = 0; names[i]; ++i) {
          if (text == names[i]) {
            v = i;
            return;
          }
          known += i ? ", " : "";
          known += names[i];
        }
        return Error("unknown name '" + text + "' (expected one of " + known + ")");
      }
      return Error("expected an integer (this enumeration has no names), got \"" + text + "\"");
    }
    ReadInt(j, v);
  }
  // Works in both passes: the Values pass only checks the JSON type, and the other one looks up
  // the target, so each kind of mistake is reported once.
  void VisitRef(const char* name, RefSlot& ref) override {
    Scope s(*this, name);
    if (!s.value) return;
    const json& j = *s.value;
    if (Values()) {
      if (!j.is_null() && !j.is_string()) Expected("a node path or null", j);
      return;
    }
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
      ref.AssignObject(nullptr);
      return;
    }
    if (!j.is_string()) return;  // reported in the values pass
    const std::string& path = j.get_ref<const std::string&>();
    Node* root = _ctx.RefRoot();
    if (!root) return Error("references need a node tree; '" + path + "' cannot be resolved here");
    // "." stands for the root itself, matching what JsonWriter emits; other paths are looked up
    // starting from the root.
    Node* target = path == "." ? root : root->Find(path);
    if (!target) return Error("no node at path '" + path + "'");
    if (!ref.AssignFromNode(target))
      Error("node '" + path + "' has no component of the type this field holds");
  }
  // Null or an empty string clears the field, while a failed load reports an error and leaves the
  // old resource in place.
  void VisitResource(const char* name, ResourceSlot& res) override {
    Scope s(*this, name);
    if (!s.value || !Values()) return;
    const json& j = *s.value;
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
      res.Set(nullptr);
      return;
    }
    if (!j.is_string()) return Expected("a resource path or null", j);
    const std::string& path = j.get_ref<const std::string&>();
    Resources* r = _ctx.GetResources();
    if (!r) return Error("no resources to load '" + path + "' from");
    if (!r->HasLoader(res.Type()))
      return Error("no loader for the resource type of this field ('" + path + "')");
    auto value = r->LoadAny(res.Type(), path);
    if (!value) return Error("cannot load resource '" + path + "'");
    res.Set(std::move(value));
  }
  void VisitArray(const char* name, ArraySlot& arr) override {
    Scope s(*this, name);
    if (!s.value) return;
    const json& j = *s.value;
    if (!j.is_array()) {
      if (Values()) Expected("an array", j);
      return;
    }
    if (Values()) arr.Resize(j.size());
    // The reference pass does not resize, so the array may differ in length from the JSON by then.
    // With 4 JSON elements and 3 in the array, only the first 3 are visited.
    size_t n = std::min(j.size(), arr.Size());
    // Nested arrays reuse _element, so the outer element is put back once the loop ends.
    const json* saved = _element;
    for (size_t i = 0; i < n; ++i) {
      // While element 2 of /points is read the path is /points/2; cutting back to mark drops the
      // index before the next one is added.
      size_t mark = _path.size();
      _path += '/';
      _path += std::to_string(i);
      _element = &j[i];
      arr.VisitElement(i, *this);
      _path.resize(mark);
    }
    _element = saved;
  }
  void VisitStruct(const char* name, StructSlot& st) override {
    Scope s(*this, name);
    if (!s.value) return;
    if (!s.value->is_object()) {
      if (Values()) Expected("an object", *s.value);
      return;
    }
    // The new frame makes field names resolve inside this nested object. It is popped while s is
    // still alive, so unknown keys are reported under the struct's own path.
    _frames.push_back({s.value, {}});
    st.VisitFields(*this);
    PopFrame({});
  }

 private:
  // One JSON object being read, not owned, with the keys that fields have asked for so far.
  struct Frame {
    const json* object;
    std::vector<std::string> claimed;
  };
  // One field visit: finds its JSON (nullptr when absent) and extends the pointer for messages.
  struct Scope {
    JsonReader& r;
    size_t mark;
    const json* value = nullptr;
    Scope(JsonReader& reader, const char* name) : r(reader), mark(reader._path.size()) {
      if (!name) {
        // A null name means an array element: VisitArray has already set the value and extended
        // the path, and there is no key to claim.
        value = r._element;
        return;
      }
      // Keep this reference inside the constructor: visiting a nested struct pushes to _frames,
      // which may reallocate and leave it dangling.
      Frame& f = r._frames.back();
      // Claimed before the value is examined, so a field with a value of the wrong type is not
      // reported as unknown as well.
      f.claimed.emplace_back(name);
      auto it = f.object->find(name);
      if (it == f.object->end()) return;
      value = &*it;
      r._path += '/';
      r._path += JsonPointerSegment(name);
    }
    // Restores the path on every way out of a visit, early returns included. An error raised in a
    // return statement is built before this runs and so still shows the full path.
    ~Scope() { r._path.resize(mark); }
  };

  bool Values() const { return _pass == FieldPass::Values; }
  void Error(const std::string& message) { _ctx.Error(_path, message); }
  void Expected(const char* what, const json& got) {
    Error(std::string("expected ") + what + ", got " + TypeOf(got));
  }

  void PopFrame(std::initializer_list<std::string_view> extraKeys) {
    Frame f = std::move(_frames.back());
    _frames.pop_back();
    if (!Values()) return;
    for (auto it = f.object->begin(); it != f.object->end(); ++it) {
      const std::string& key = it.key();
      if (std::find(f.claimed.begin(), f.claimed.end(), key) != f.claimed.end()) continue;
      if (std::find(extraKeys.begin(), extraKeys.end(), key) != extraKeys.end()) continue;
      _ctx.Error(_path + "/" + JsonPointerSegment(key), "unknown field '" + key + "'");
    }
  }

  // Accepts whole numbers however they are written: 3 and 3.0 both give 3, while 2.5 is an error.
  // On any error v is unchanged.
  void ReadInt(const json& j, int& v) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned must be tested first, since nlohmann's is_number_integer is also true for unsigned
    // values, and a huge one would turn negative when read as int64_t.
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u > uint64_t(hi)) return Error("integer out of range");
      v = int(u);
    } else if (j.is_number_integer()) {
      auto i = j.get<int64_t>();
      if (double(i) < lo || double(i) > hi) return Error("integer out of range");
      v = int(i);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      // NaN fails here because it equals nothing, and infinity fails the range test below, so the
      // cast sees only values an int can hold.
      if (d != std::floor(d)) return Error("expected an integer, got " + j.dump());
      if (d < lo || d > hi) return Error("integer out of range");
      v = int(d);
    } else {
      Expected("an integer", j);
    }
  }

  // Reads [a, b, ...] (minCount..maxCount numbers) or {"<key>": number, ...} with keys from
  // `keys`; entries not given keep what `out` holds.
  bool ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount, const char* keys,
                  const char* forms) {
    // A failure partway can leave earlier entries of out overwritten, so callers pass a temporary
    // and copy it only on success.
    if (j.is_array()) {
      if (j.size() < minCount || j.size() > maxCount) {
        Error("expected " + std::string(forms) + ", got an array of " + std::to_string(j.size()));
        return false;
      }
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
          Error("expected " + std::string(forms) + ", element " + std::to_string(i) + " is " +
                TypeOf(j[i]));
          return false;
        }
        out[i] = float(j[i].get<double>());
      }
      return true;
    }
    // The minimum count applies to arrays only: an empty object is accepted and changes nothing.
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // The key's position in keys is its index in out: "z" in "xyz" is at offset 2. strchr also
        // matches the terminating zero, which the test of *at rejects for a key holding one NUL
        // character.
        const char* at = k.size() == 1 ? std::strchr(keys, k[0]) : nullptr;
        if (!at || !*at) {
          Error("expected " + std::string(forms) + ", unknown key '" + k + "'");
          return false;
        }
        if (!it->is_number()) {
          Error("expected " + std::string(forms) + ", '" + k + "' is " + TypeOf(*it));
          return false;
        }
        out[at - keys] = float(it->get<double>());
      }
      return true;
    }
    Error("expected " + std::string(forms) + ", got " + TypeOf(j));
    return false;
  }

  LoadContext& _ctx;
  FieldPass _pass;
  // JSON pointer of the value being read, beginning with the caller's prefix.
  std::string _path;
  std::vector<Frame> _frames;
  const json* _element = nullptr;
};

// Builds the JSON in _out. The last entry of _stack is the object or array that receives the next
// field; arrays and structs push themselves while their contents are visited.
class JsonWriter final : public FieldVisitor {
 public:
  JsonWriter(const Node* refRoot, const Resources* resources)
      : _refRoot(refRoot), _resources(resources) {
    // _stack holds addresses inside this object, so a writer must stay where it was constructed.
    _stack.push_back(&_out);
  }
  // Moves the result out, so call it once, after the visit.
  json Take() { return std::move(_out); }

  void Visit(const char* n, bool& v) override { Put(n) = v; }
  void Visit(const char* n, int& v) override { Put(n) = v; }
  void Visit(const char* n, float& v) override { Put(n) = v; }
  void Visit(const char* n, double& v) override { Put(n) = v; }
  void Visit(const char* n, std::string& v) override { Put(n) = v; }
  void Visit(const char* n, Vec2& v) override { Put(n) = json::array({v.x, v.y}); }
  void Visit(const char* n, Vec3& v) override { Put(n) = json::array({v.x, v.y, v.z}); }
  void Visit(const char* n, Color& v) override { Put(n) = json::array({v.r, v.g, v.b, v.a}); }
  void VisitEnum(const char* n, int& v, const char* const* names) override {
    int count = 0;
    if (names)
      while (names[count]) ++count;
    // A value outside the names is written as a number: with three names, 1 gives the second name
    // and 5 gives 5. Without names count stays 0 and the number is always used.
    if (v >= 0 && v < count)
      Put(n) = names[v];
    else
      Put(n) = v;
  }
  void VisitRef(const char* n, RefSlot& ref) override {
    json& out = Put(n);
    // Null is the answer unless a path is found, which covers an empty reference, a missing root
    // and a target whose path comes back empty.
    out = nullptr;
    Object* o = ref.Current();
    const Node* target = dynamic_cast<const Node*>(o);
    // A component is saved as the path of its node; on loading, the field's own type picks the
    // component from that node again.
    if (!target)
      if (auto* c = dynamic_cast<const Component*>(o)) target = c->node();
    if (!target || !_refRoot) return;
    if (target == _refRoot) {
      out = ".";
      return;
    }
    std::string path = target->PathFrom(_refRoot);
    if (!path.empty()) out = path;
  }
  void VisitResource(const char* n, ResourceSlot& res) override {
    json& out = Put(n);
    out = nullptr;
    auto p = res.Get();
    if (p && _resources) {
      std::string path = _resources->PathOf(p.get());
      if (!path.empty()) out = path;
    }
  }
  void VisitArray(const char* n, ArraySlot& arr) override {
    json& out = Put(n);
    out = json::array();
    // The pointer stays good until the pop because everything written meanwhile goes into this
    // array, not into its parent.
    _stack.push_back(&out);
    for (size_t i = 0; i < arr.Size(); ++i) arr.VisitElement(i, *this);
    _stack.pop_back();
  }
  void VisitStruct(const char* n, StructSlot& s) override {
    json& out = Put(n);
    out = json::object();
    _stack.push_back(&out);
    s.VisitFields(*this);
    _stack.pop_back();
  }

 private:
  // Returns the place for the next value: the named member of an object, or a new last element
  // when name is null. Use the reference before the next Put into the same array, whose growth may
  // move its elements.
  json& Put(const char* name) {
    json& top = *_stack.back();
    if (name) return top[name];
    top.push_back(nullptr);
    return top.back();
  }

  const Node* _refRoot;
  const Resources* _resources;
  json _out = json::object();
  std::vector<json*> _stack;
};

// Appends values in visit order. Structs leave no mark of their own; their fields simply follow
// one another.
class TapeRecorder final : public FieldVisitor {
 public:
  explicit TapeRecorder(FieldTape& tape) : _t(tape.values) {}
  void Visit(const char*, bool& v) override { _t.emplace_back(v); }
  void Visit(const char*, int& v) override { _t.emplace_back(v); }
  void Visit(const char*, float& v) override { _t.emplace_back(v); }
  void Visit(const char*, double& v) override { _t.emplace_back(v); }
  void Visit(const char*, std::string& v) override { _t.emplace_back(v); }
  void Visit(const char*, Vec2& v) override { _t.emplace_back(v); }
  void Visit(const char*, Vec3& v) override { _t.emplace_back(v); }
  void Visit(const char*, Color& v) override { _t.emplace_back(v); }
  void VisitEnum(const char*, int& v, const char* const*) override { _t.emplace_back(v); }
  // Stored as a bare pointer, so the object has to outlive the tape's use.
  void VisitRef(const char*, RefSlot& ref) override { _t.emplace_back(ref.Current()); }
  void VisitResource(const char*, ResourceSlot& res) override { _t.emplace_back(res.Get()); }
  void VisitArray(const char*, ArraySlot& arr) override {
    // The length goes first so the player can resize before reading elements: an int 5 followed by
    // the array {1, 2} is recorded as 5, 2, 1, 2.
    _t.emplace_back(arr.Size());
    for (size_t i = 0; i < arr.Size(); ++i) arr.VisitElement(i, *this);
  }
  void VisitStruct(const char*, StructSlot& s) override { s.VisitFields(*this); }

 private:
  std::vector<FieldTape::Value>& _t;
};

class TapePlayer final : public FieldVisitor {
 public:
  TapePlayer(const FieldTape& tape, const CloneMap* remap) : _t(tape.values), _remap(remap) {}
  // The position test catches a tape with values left over, which means the target visited fewer
  // fields than the source.
  bool Ok() const { return _ok && _pos == _t.size(); }

  void Visit(const char*, bool& v) override { Take(v); }
  void Visit(const char*, int& v) override { Take(v); }
  void Visit(const char*, float& v) override { Take(v); }
  void Visit(const char*, double& v) override { Take(v); }
  void Visit(const char*, std::string& v) override { Take(v); }
  void Visit(const char*, Vec2& v) override { Take(v); }
  void Visit(const char*, Vec3& v) override { Take(v); }
  void Visit(const char*, Color& v) override { Take(v); }
  void VisitEnum(const char*, int& v, const char* const*) override { Take(v); }
  void VisitRef(const char*, RefSlot& ref) override {
    Object* o = nullptr;
    if (!Take(o)) return;
    // A reference to an object in the map is redirected to its counterpart, so copies refer to
    // each other; a reference to anything else is kept as recorded.
    if (o && _remap) {
      auto it = _remap->find(o);
      if (it != _remap->end()) o = it->second;
    }
    ref.AssignObject(o);
  }
  void VisitResource(const char*, ResourceSlot& res) override {
    std::shared_ptr<void> p;
    if (Take(p)) res.Set(std::move(p));
  }
  void VisitArray(const char*, ArraySlot& arr) override {
    size_t n = 0;
    if (!Take(n)) return;
    arr.Resize(n);
    // Stops at the first mismatch instead of walking the remaining elements in vain.
    for (size_t i = 0; i < n && _ok; ++i) arr.VisitElement(i, *this);
  }
  void VisitStruct(const char*, StructSlot& s) override { s.VisitFields(*this); }

 private:
  // Hands out the next value if it has exactly type T; a recorded int does not satisfy a float.
  // The first failure clears _ok for good, so later fields keep their values rather than receive
  // shifted ones.
  template <class T>
  bool Take(T& out) {
    if (!_ok || _pos >= _t.size() || !std::holds_alternative<T>(_t[_pos])) {
      _ok = false;
      return false;
    }
    out = std::get<T>(_t[_pos++]);
    return true;
  }

  const std::vector<FieldTape::Value>& _t;
  const CloneMap* _remap;
  size_t _pos = 0;
  bool _ok = true;
};

}  // namespace

// Problems are added to ctx rather than returned; pointer is the prefix their paths start with.
void ReadFields(const json& object, const std::string& pointer, LoadContext& ctx, FieldPass pass,
                const std::function<void(FieldVisitor&)>& visit,
                std::initializer_list<std::string_view> extraKeys) {
  JsonReader reader(ctx, pass, pointer);
  reader.ReadObject(object, visit, extraKeys);
}

json WriteFields(const std::function<void(FieldVisitor&)>& visit, const Node* refRoot,
                 const Resources* resources) {
  JsonWriter writer(refRoot, resources);
  visit(writer);
  return writer.Take();
}

// Appends to the tape without clearing it, so a caller that reuses one clears it first.
void RecordFields(const std::function<void(FieldVisitor&)>& visit, FieldTape& tape) {
  TapeRecorder rec(tape);
  visit(rec);
}

// False means the fields did not match the tape; those visited before the mismatch have already
// been changed.
bool ReplayFields(const std::function<void(FieldVisitor&)>& visit, const FieldTape& tape,
                  const CloneMap* remap) {
  TapePlayer player(tape, remap);
  visit(player);
  return player.Ok();
}

// The caller supplies scratch so that many copies can share one buffer's capacity. It still holds
// the recorded values afterwards, including shared ownership of resources, until it is cleared or
// reused.
bool CopyFields(Component& from, Component& to, const CloneMap* remap, FieldTape& scratch) {
  scratch.values.clear();
  RecordFields([&from](FieldVisitor& v) { from.Fields(v); }, scratch);
  return ReplayFields([&to](FieldVisitor& v) { to.Fields(v); }, scratch, remap);
}

}  // namespace engine
