// OBJ reading and bounds.
#include "engine/render/Mesh.h"

#include <array>
#include <cstring>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {
// Reads OBJ text into an indexed triangle mesh and derives what depends on its geometry. FromObj
// walks the text line by line through Words, ParseFloats and ParseCorner, gathers positions,
// texture coordinates and normals, and joins them into vertices at each face. It ends with
// Changed, which works out the bounds, raises the version and tests whether the surface is closed.
// Code that edits vertices or indices afterwards has to call Changed again, or those results stay
// old.
struct PositionHash {
    size_t operator()(const glm::vec3& p) const {
        uint32_t b[3];
        std::memcpy(b, &p, sizeof b);
        return std::hash<uint64_t>()((uint64_t(b[0]) << 32 | b[1]) ^ (uint64_t(b[2]) * 0x9E3779B97F4A7C15ull));
    }
};
}  // namespace

// Starts at 1, so no mesh is given the 0 that a new merged run holds; atomic, so two threads
// cannot draw the same number.
uint64_t Mesh::NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

void Mesh::Changed() {
    if (vertices.empty()) {
        min_ = max_ = glm::vec3(0.0f);
    } else {
        min_ = max_ = vertices[0].position;
        for (const Vertex& v : vertices) {
            min_ = glm::min(min_, v.position);
            max_ = glm::max(max_, v.position);
        }
    }
    ++version_;
    // Corners are split where normals differ, so edges are matched by position.
    std::unordered_map<glm::vec3, uint32_t, PositionHash> weld;
    std::vector<uint32_t> id(vertices.size());
    // The id is the map's size before insertion, so new positions are numbered 0, 1, 2 and a
    // repeated one keeps its first id.
    for (size_t i = 0; i < vertices.size(); ++i) id[i] = weld.emplace(vertices[i].position, uint32_t(weld.size())).first->second;
    std::unordered_map<uint64_t, int> edges;  // directed edge → uses, less its reverse's
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = id[indices[t + size_t(k)]], b = id[indices[t + size_t((k + 1) % 3)]];
            // An edge between welded corners has no length and no neighbour to match.
            if (a == b) continue;
            // Each use adds one to its own direction and takes one from the reverse. Neighbours
            // that run 1 to 2 and 2 to 1 leave both at zero; an open edge leaves 1 and -1, and two
            // triangles running the same way leave 2 and -2.
            ++edges[(uint64_t(a) << 32) | b];
            --edges[(uint64_t(b) << 32) | a];
        }
    closed_ = !indices.empty();
    for (const auto& [edge, uses] : edges)
        if (uses != 0) closed_ = false;
}

namespace {

// The text is read in place, one line and one word at a time: a stream per line costs more than
// the parse itself on meshes of thousands of faces.
struct Words {
    // A view into the caller's text, which must outlive it. Carriage returns count as blanks, so
    // files with Windows line ends read the same.
    std::string_view rest;
    // The next word separated by spaces or tabs; empty at the end of the line.
    std::string_view Next() {
        size_t b = 0;
        while (b < rest.size() && (rest[b] == ' ' || rest[b] == '\t' || rest[b] == '\r')) ++b;
        size_t e = b;
        while (e < rest.size() && rest[e] != ' ' && rest[e] != '\t' && rest[e] != '\r') ++e;
        std::string_view w = rest.substr(b, e - b);
        rest.remove_prefix(e);
        return w;
    }
};

bool ParseFloats(Words& in, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        const std::string_view w = in.Next();
        if (w.empty()) return false;
        // strtof rather than from_chars: the web build's C++ library has no floating-point from_chars.
        const std::string word(w);
        char* end = nullptr;
        out[i] = std::strtof(word.c_str(), &end);
        // The whole word must be a finite number: "1.5x", "nan" and "inf" are refused.
        if (end != word.c_str() + word.size() || !std::isfinite(out[i])) return false;
    }
    return true;
}

// "a/b/c", "a//c", "a/b" or "a" with 1-based or negative indices; 0 means absent.
bool ParseCorner(std::string_view s, int counts[3], int out[3]) {
    out[0] = out[1] = out[2] = 0;
    size_t start = 0;
    for (int k = 0; k < 3 && start <= s.size(); ++k) {
        size_t end = s.find('/', start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) {
            int v = 0;
            auto r = std::from_chars(s.data() + start, s.data() + end, v);
            if (r.ec != std::errc() || r.ptr != s.data() + end || v == 0) return false;
            // Negative indices count back from the latest element: with 8 read so far, -1 gives 8,
            // -8 gives 1, and -9 gives 0, which the range check refuses.
            int idx = v > 0 ? v : counts[k] + v + 1;
            if (idx < 1 || idx > counts[k]) return false;
            out[k] = idx;
        } else if (k == 0) {
            return false;
        }
        if (end == s.size()) break;
        start = end + 1;
    }
    return true;
}

// Gives each index its own shift so that swapped indices hash apart. Large indices overlap, which
// costs only collisions, since the map compares the full triple.
struct CornerHash {
    size_t operator()(const std::array<int, 3>& c) const {
        return std::hash<uint64_t>()((uint64_t(uint32_t(c[0])) << 40) ^ (uint64_t(uint32_t(c[1])) << 20) ^ uint32_t(c[2]));
    }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::FromObj(const std::string& text, std::string* error) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uvs;
    auto mesh = std::make_shared<Mesh>();
    std::unordered_map<std::array<int, 3>, uint32_t, CornerHash> corners;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    std::vector<std::array<int, 3>> face;
    std::vector<uint32_t> ids;
    std::string_view all(text);
    while (!all.empty()) {
        const size_t nl = all.find('\n');
        Words in{all.substr(0, nl)};
        all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
        ++lineNo;
        const std::string_view tag = in.Next();
        if (tag.empty() || tag[0] == '#') continue;
        float f[3];
        if (tag == "v") {
            if (!ParseFloats(in, f, 3)) return fail("bad vertex");
            pos.emplace_back(f[0], f[1], f[2]);
        } else if (tag == "vn") {
            if (!ParseFloats(in, f, 3)) return fail("bad normal");
            nrm.emplace_back(glm::normalize(glm::vec3(f[0], f[1], f[2])));
        } else if (tag == "vt") {
            if (!ParseFloats(in, f, 2)) return fail("bad texture coordinate");
            uvs.emplace_back(f[0], f[1]);
        } else if (tag == "f") {
            face.clear();
            // Counted at this line, so a face can only name elements already read above it.
            int counts[3] = {int(pos.size()), int(uvs.size()), int(nrm.size())};
            for (std::string_view c = in.Next(); !c.empty(); c = in.Next()) {
                std::array<int, 3> idx{};
                if (!ParseCorner(c, counts, idx.data())) return fail("bad face corner \"" + std::string(c) + "\"");
                face.push_back(idx);
            }
            if (face.size() < 3) return fail("face with fewer than three corners");
            // Takes the plane from the first three corners, whose 1-based positions ParseCorner
            // has range-checked. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
            glm::vec3 flat = glm::cross(pos[face[1][0] - 1] - pos[face[0][0] - 1], pos[face[2][0] - 1] - pos[face[0][0] - 1]);
            // Corners in one line give a zero cross product, which cannot be normalised, so
            // straight up stands in.
            flat = glm::length(flat) > 0.0f ? glm::normalize(flat) : glm::vec3(0, 1, 0);
            ids.clear();
            for (auto& idx : face) {
                uint32_t id;
                // Corners without a normal are never shared: their flat normal belongs to this face.
                auto it = idx[2] ? corners.find(idx) : corners.end();
                if (it != corners.end()) {
                    id = it->second;
                } else {
                    Vertex v;
                    v.position = pos[idx[0] - 1];
                    if (idx[1]) v.uv = uvs[idx[1] - 1];
                    v.normal = idx[2] ? nrm[idx[2] - 1] : flat;
                    id = uint32_t(mesh->vertices.size());
                    mesh->vertices.push_back(v);
                    if (idx[2]) corners.emplace(idx, id);
                }
                ids.push_back(id);
            }
            // Splits the polygon into a fan around its first corner: a quad 0 1 2 3 becomes 0 1 2
            // and 0 2 3, keeping the winding.
            for (size_t i = 1; i + 1 < ids.size(); ++i) {
                mesh->indices.push_back(ids[0]);
                mesh->indices.push_back(ids[i]);
                mesh->indices.push_back(ids[i + 1]);
            }
        } else if (tag == "o" || tag == "g") {
            // The first object or group name is kept; later ones are passed over.
            if (mesh->name.empty()) mesh->name = std::string(in.Next());
        }
        // Other statements (materials, smoothing groups) carry nothing this engine draws.
    }
    if (mesh->indices.empty()) return fail("no faces");
    mesh->Changed();
    return mesh;
}

}  // namespace engine
