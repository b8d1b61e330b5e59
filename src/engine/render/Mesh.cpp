// OBJ reading and bounds.
#include "engine/render/Mesh.h"

#include <array>
#include <charconv>
#include <map>
#include <sstream>
#include <tuple>

namespace engine {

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
}

namespace {

bool ParseFloats(std::istringstream& in, float* out, int n) {
    for (int i = 0; i < n; ++i)
        if (!(in >> out[i])) return false;
    return true;
}

// "a/b/c", "a//c", "a/b" or "a" with 1-based or negative indices; 0 means absent.
bool ParseCorner(const std::string& s, int counts[3], int out[3]) {
    out[0] = out[1] = out[2] = 0;
    size_t start = 0;
    for (int k = 0; k < 3 && start <= s.size(); ++k) {
        size_t end = s.find('/', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) {
            int v = 0;
            auto r = std::from_chars(s.data() + start, s.data() + end, v);
            if (r.ec != std::errc() || r.ptr != s.data() + end || v == 0) return false;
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

}  // namespace

std::shared_ptr<Mesh> Mesh::FromObj(const std::string& text, std::string* error) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uvs;
    auto mesh = std::make_shared<Mesh>();
    std::map<std::tuple<int, int, int>, uint32_t> corners;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        std::istringstream in(line);
        std::string tag;
        if (!(in >> tag) || tag[0] == '#') continue;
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
            std::vector<std::array<int, 3>> face;
            std::string c;
            int counts[3] = {int(pos.size()), int(uvs.size()), int(nrm.size())};
            while (in >> c) {
                std::array<int, 3> idx{};
                if (!ParseCorner(c, counts, idx.data())) return fail("bad face corner \"" + c + "\"");
                face.push_back(idx);
            }
            if (face.size() < 3) return fail("face with fewer than three corners");
            glm::vec3 flat = glm::cross(pos[face[1][0] - 1] - pos[face[0][0] - 1], pos[face[2][0] - 1] - pos[face[0][0] - 1]);
            flat = glm::length(flat) > 0.0f ? glm::normalize(flat) : glm::vec3(0, 1, 0);
            std::vector<uint32_t> ids;
            for (auto& idx : face) {
                uint32_t id;
                // Corners without a normal are never shared: their flat normal belongs to this face.
                auto key = std::make_tuple(idx[0], idx[1], idx[2]);
                auto it = idx[2] ? corners.find(key) : corners.end();
                if (it != corners.end()) {
                    id = it->second;
                } else {
                    Vertex v;
                    v.position = pos[idx[0] - 1];
                    if (idx[1]) v.uv = uvs[idx[1] - 1];
                    v.normal = idx[2] ? nrm[idx[2] - 1] : flat;
                    id = uint32_t(mesh->vertices.size());
                    mesh->vertices.push_back(v);
                    if (idx[2]) corners[key] = id;
                }
                ids.push_back(id);
            }
            for (size_t i = 1; i + 1 < ids.size(); ++i) {
                mesh->indices.push_back(ids[0]);
                mesh->indices.push_back(ids[i]);
                mesh->indices.push_back(ids[i + 1]);
            }
        } else if (tag == "o" || tag == "g") {
            if (mesh->name.empty()) in >> mesh->name;
        }
        // Other statements (materials, smoothing groups) carry nothing this engine draws.
    }
    if (mesh->indices.empty()) return fail("no faces");
    mesh->Changed();
    return mesh;
}

}  // namespace engine
