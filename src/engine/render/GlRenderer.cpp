// The GL ES 3.0 frame: cameras, lit meshes, particles, screen elements, multisample resolve.
#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDigest.h"
#include "engine/render/Light.h"
#include "engine/render/MagnifiedTextures.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

namespace engine {

// The GL context a renderer draws in, as the GPU copies made in it know it. A texture or mesh
// outlives one window (fonts and cached assets do): a copy of another context is made again
// instead of using a stale name, and a copy gives its names back only to its own context, while
// that lives. They are freed at the renderer's next frame, with its context current: a copy can be
// dropped while another renderer's context is.
struct GlContext {
    bool live = true;
    std::vector<GLuint> textures, vertexArrays, buffers;  // given back, to be freed

    void GiveBack(GLuint vao, GLuint vbo, GLuint ibo) {
        if (!live) return;
        for (GLuint b : {vbo, ibo})
            if (b) buffers.push_back(b);
        if (vao) vertexArrays.push_back(vao);
    }
    void Free() {
        if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (!vertexArrays.empty()) glDeleteVertexArrays(GLsizei(vertexArrays.size()), vertexArrays.data());
        if (!buffers.empty()) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
        textures.clear();
        vertexArrays.clear();
        buffers.clear();
    }
};

namespace {

#ifdef __EMSCRIPTEN__
// A browser's drawing buffer loses what the frame drew into it before a blit into it (Chromium
// presents the blitted rectangle over black): there the detail is drawn in first and the clear
// colours and backdrops are painted around it.
constexpr bool kResolveFirst = true;
#else
constexpr bool kResolveFirst = false;
#endif
// The detail target grows and shrinks in steps, so that a board's moves do not make it anew.
constexpr int kDetailStep = 128;

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
    std::shared_ptr<GlContext> context;
    GLint minFilter = 0;  // as last set
    ~GpuTexture() {
        if (id && context->live) context->textures.push_back(id);
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    std::shared_ptr<GlContext> context;
    GLsizei count = 0;
    ~GpuMesh() { context->GiveBack(vao, vbo, ibo); }
};

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// What untextured materials and screen elements sample: one colour, so filtering and mipmaps would
// only cost time.
std::shared_ptr<Texture> PlainWhite() {
    auto t = Texture::Solid(glm::vec4(1.0f), 1);
    t->linear = false;
    t->mipmaps = false;
    return t;
}

}  // namespace

// The buffers of a merged run (MergedRuns keeps the run).
struct GpuBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::shared_ptr<GlContext> context;
    explicit GpuBatch(std::shared_ptr<GlContext> c) : context(std::move(c)) {}
    GpuBatch(const GpuBatch&) = delete;
    GpuBatch& operator=(const GpuBatch&) = delete;
    ~GpuBatch() { context->GiveBack(vao, vbo, ibo); }
};

struct GlRenderer::Impl {
    // The mesh programs: one lit, one unlit, with the same vertex stage and uniform names.
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj, model, normal, tex, lightDir, lightColor, ambient, viewDir, gloss;
    };
    MeshProgram lit, unlit;
    const MeshProgram* program = nullptr;    // in use while a queue is drawn
    const Material* boundMaterial = nullptr;  // whose state is bound: the next run of the same state binds nothing
    GLuint flat = 0;
    GLint flatViewProj, flatTex;
    GLuint flatVao = 0, flatVbo = 0;  // billboards: vec3 position
    GLuint uiVao = 0, uiVbo = 0;      // screen elements: vec2 position
    MergedRuns merged;
    std::vector<UiVertex> uiUploaded;  // what the screen-element buffer holds
    size_t uiCapacity = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // made only for reading pixels back, or a window without a direct resolve
    glm::ivec2 msSize{0};                      // of the multisampled target
    GLuint detailFbo = 0, detailTex = 0;       // the detail resolved, to be drawn into the window
    GLuint detailVao = 0, detailVbo = 0;
    GLenum colorFormat = GL_RGBA8;
    bool directResolve = true;
    bool directResolveSeen = false;  // a direct resolve has worked into these targets: no more error checks
    std::shared_ptr<Texture> white = PlainWhite();
    std::shared_ptr<Texture> softDot = Texture::SoftDot();  // particles without a texture of their own
    std::shared_ptr<GlContext> context = std::make_shared<GlContext>();
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    impl_->context->Free();
    glDeleteProgram(impl_->lit.id);
    glDeleteProgram(impl_->unlit.id);
    glDeleteProgram(impl_->flat);
    GLuint vaos[2] = {impl_->flatVao, impl_->uiVao}, bufs[2] = {impl_->flatVbo, impl_->uiVbo};
    glDeleteVertexArrays(2, vaos);
    glDeleteBuffers(2, bufs);
    GLuint fbos[3] = {impl_->msFbo, impl_->resolveFbo, impl_->detailFbo}, rbs[3] = {impl_->msColor, impl_->msDepth, impl_->resolveColor};
    glDeleteFramebuffers(3, fbos);
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &impl_->detailTex);
    glDeleteVertexArrays(1, &impl_->detailVao);
    glDeleteBuffers(1, &impl_->detailVbo);
    // Anything still holding GPU copies of this context must not free them in another.
    impl_->context->live = false;
}

bool GlRenderer::Init(int samples, bool detailOnItsOwn, std::string* error) {
    detailOnItsOwn_ = detailOnItsOwn;
    Impl& d = *impl_;
    d.lit.id = Link(shaders::kMeshVert, shaders::kLitFrag, error);
    d.unlit.id = d.lit.id ? Link(shaders::kMeshVert, shaders::kUnlitFrag, error) : 0;
    d.flat = d.unlit.id ? Link(shaders::kFlatVert, shaders::kFlatFrag, error) : 0;
    if (!d.flat) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (Impl::MeshProgram* p : {&d.lit, &d.unlit}) {
        p->viewProj = u(p->id, "uViewProj");
        p->model = u(p->id, "uModel");
        p->normal = u(p->id, "uNormalMat");  // -1 where unused: GL ignores the call
        p->tex = u(p->id, "uTex");
        p->lightDir = u(p->id, "uLightDir");
        p->lightColor = u(p->id, "uLightColor");
        p->ambient = u(p->id, "uAmbient");
        p->viewDir = u(p->id, "uViewDir");
        p->gloss = u(p->id, "uGloss");
    }
    d.flatViewProj = u(d.flat, "uViewProj");
    d.flatTex = u(d.flat, "uTex");

    glGenVertexArrays(1, &d.flatVao);
    glGenBuffers(1, &d.flatVbo);
    glBindVertexArray(d.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.flatVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, position));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, color));
    // Screen elements and the drawn-in detail: vec2 positions in window pixels.
    for (auto [vao, vbo] : {std::pair{&d.uiVao, &d.uiVbo}, std::pair{&d.detailVao, &d.detailVbo}}) {
        glGenVertexArrays(1, vao);
        glGenBuffers(1, vbo);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    }
    glBindVertexArray(0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::clamp(samples, 0, maxSamples);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::EnsureTargets(int w, int h) {
    Impl& d = *impl_;
    if (w == width_ && h == height_ && d.msFbo) return;
    // The target takes the window's colour format, so that it resolves straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alphaBits = 8;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    if (glGetError() != GL_NO_ERROR) alphaBits = 8;
    d.colorFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
    d.directResolve = true;
    d.directResolveSeen = false;
    width_ = w;
    height_ = h;
    if (d.resolveFbo) {
        glDeleteFramebuffers(1, &d.resolveFbo);
        glDeleteRenderbuffers(1, &d.resolveColor);
        d.resolveFbo = d.resolveColor = 0;
    }
    MakeMultisampled(detailOnItsOwn_ ? glm::ivec2(std::min(w, kDetailStep), std::min(h, kDetailStep)) : glm::ivec2(w, h));
}

void GlRenderer::MakeMultisampled(glm::ivec2 size) {
    Impl& d = *impl_;
    if (d.msFbo) {
        glDeleteFramebuffers(1, &d.msFbo);
        GLuint rbs[2] = {d.msColor, d.msDepth};
        glDeleteRenderbuffers(2, rbs);
    }
    d.msSize = size;
    glGenFramebuffers(1, &d.msFbo);
    glGenRenderbuffers(1, &d.msColor);
    glGenRenderbuffers(1, &d.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, d.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, d.colorFormat, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, d.msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("multisampled frame target is incomplete");
    if (!detailOnItsOwn_) return;
    if (!d.detailFbo) glGenFramebuffers(1, &d.detailFbo);
    // Made anew rather than resized: its storage is immutable.
    glDeleteTextures(1, &d.detailTex);  // name 0 is ignored
    glGenTextures(1, &d.detailTex);
    glBindTexture(GL_TEXTURE_2D, d.detailTex);
    glTexStorage2D(GL_TEXTURE_2D, 1, d.colorFormat, size.x, size.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, d.detailFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.detailTex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("detail frame target is incomplete");
}

void GlRenderer::FitDetailTarget(glm::ivec2 need) {
    const Impl& d = *impl_;
    auto step = [](int n, int most) { return std::min(most, (n + kDetailStep - 1) / kDetailStep * kDetailStep); };
    const glm::ivec2 want{step(need.x, width_), step(need.y, height_)};
    const bool tooSmall = d.msSize.x < need.x || d.msSize.y < need.y;
    // Shrunk only when it holds twice what is wanted: a move's flying nuts grow the rectangle and
    // shrink it again.
    const bool tooLarge = d.msSize.x * d.msSize.y > 2 * want.x * want.y;
    if (tooSmall || tooLarge) MakeMultisampled(want);
}

void GlRenderer::UseScreenProgram(int w, int h) {
    const Impl& d = *impl_;
    glUseProgram(d.flat);
    const glm::mat4 ortho(glm::vec4(2.0f / float(w), 0, 0, 0), glm::vec4(0, 2.0f / float(h), 0, 0), glm::vec4(0, 0, 1, 0),
                          glm::vec4(-1, -1, 0, 1));
    glUniformMatrix4fv(d.flatViewProj, 1, GL_FALSE, &ortho[0][0]);
    glUniform1i(d.flatTex, 0);
}

void GlRenderer::DrawDetail(const glm::ivec4& ms, int w, int h) {
    Impl& d = *impl_;
    // The whole target, so that the resolve takes its fast path.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.detailFbo);
    glBlitFramebuffer(0, 0, d.msSize.x, d.msSize.y, 0, 0, d.msSize.x, d.msSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    UseScreenProgram(w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.detailTex);
    // Texel for pixel: the rectangle's pixel centres fall on the texels' centres.
    const glm::vec2 lo(ms.x, ms.y), hi(ms.z, ms.w);
    const glm::vec2 uv = (hi - lo) / glm::vec2(d.msSize);
    const glm::vec4 white(1.0f);
    const UiVertex quad[6] = {{lo, {0, 0}, white},          {{hi.x, lo.y}, {uv.x, 0}, white}, {hi, uv, white},
                              {lo, {0, 0}, white},          {hi, uv, white},                  {{lo.x, hi.y}, {0, uv.y}, white}};
    glBindVertexArray(d.detailVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.detailVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

unsigned GlRenderer::TextureId(const Texture* t) {
    if (!t) t = impl_->white.get();
    auto gpu = std::static_pointer_cast<GpuTexture>(t->deviceData);
    auto withFilter = [&](GpuTexture& g) {
        auto seen = built_.magnified.find(t);
        const bool magnified = seen != built_.magnified.end() && seen->second;
        const GLint want = !t->linear ? GL_NEAREST : t->mipmaps && !magnified ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        if (g.minFilter != want) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want);
            g.minFilter = want;
        }
        return g.id;
    };
    if (gpu && gpu->context == impl_->context && gpu->version == t->Version()) return withFilter(*gpu);
    const glm::ivec4 dirty = t->TakeDirty();
    if (gpu && gpu->context == impl_->context && !t->mipmaps && gpu->width == t->width && gpu->height == t->height &&
        dirty.z > dirty.x) {
        // Only the changed rows and columns go up (a font atlas gains a glyph at a time).
        const int w = dirty.z - dirty.x, h = dirty.w - dirty.y;
        std::vector<uint8_t> part(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::copy_n(&t->pixels[(size_t(dirty.w - 1 - y) * size_t(t->width) + size_t(dirty.x)) * 4], size_t(w) * 4,
                        &part[size_t(y) * size_t(w) * 4]);
        glBindTexture(GL_TEXTURE_2D, gpu->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x, t->height - dirty.w, w, h, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
        gpu->version = t->Version();
        return withFilter(*gpu);
    }
    if (!gpu || gpu->context != impl_->context) {
        gpu = std::make_shared<GpuTexture>();
        gpu->context = impl_->context;
        glGenTextures(1, &gpu->id);
        t->deviceData = gpu;
    }
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    gpu->width = t->width;
    gpu->height = t->height;
    // Images are stored top row first; GL's first row is the bottom. Flip on upload so v = 0 is the bottom.
    std::vector<uint8_t> flipped(t->pixels.size());
    const size_t row = size_t(t->width) * 4;
    for (int y = 0; y < t->height; ++y)
        std::copy_n(&t->pixels[size_t(y) * row], row, &flipped[size_t(t->height - 1 - y) * row]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    gpu->minFilter = 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu->version = t->Version();
    return withFilter(*gpu);
}

void GlRenderer::BindMesh(const Mesh& m) {
    auto gpu = std::static_pointer_cast<GpuMesh>(m.deviceData);
    if (!gpu || gpu->context != impl_->context) {
        gpu = std::make_shared<GpuMesh>();
        gpu->context = impl_->context;
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
        m.deviceData = gpu;
    }
    glBindVertexArray(gpu->vao);
    if (gpu->version != m.Version()) {
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        gpu->version = m.Version();
        gpu->count = GLsizei(m.indices.size());
    }
}

void GlRenderer::BindBatch(MergedRuns::Run& run, const DrawItem* items, size_t n) {
    MergedRuns& merged = impl_->merged;
    auto gpu = std::static_pointer_cast<GpuBatch>(run.deviceData);
    const bool fresh = !gpu || gpu->context != impl_->context;
    if (fresh) {
        gpu = std::make_shared<GpuBatch>(impl_->context);
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        for (GLuint k = 0; k < 5; ++k) glEnableVertexAttribArray(k);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), (void*)offsetof(MergedVertex, position));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), (void*)offsetof(MergedVertex, normal));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), (void*)offsetof(MergedVertex, uv));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), (void*)offsetof(MergedVertex, color));
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(MergedVertex), (void*)offsetof(MergedVertex, emission));
        run.deviceData = gpu;
    }
    glBindVertexArray(gpu->vao);
    // Something moved (or the run is new): the run was merged again and goes up whole.
    if (!merged.Update(run, items, n, fresh)) return;
    const std::vector<MergedVertex>& verts = merged.Vertices();
    const std::vector<uint32_t>& idx = merged.Indices();
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MergedVertex)), verts.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_DYNAMIC_DRAW);
}

void GlRenderer::DrawQueue(const RenderQueue& q, int slot, bool backdropsOnly, const glm::vec3& lightDir,
                           const glm::vec3& lightColor, const glm::vec3& ambient) {
    Impl& d = *impl_;
    const glm::mat4 vp = q.projection * q.view;
    for (const Impl::MeshProgram* p : {&d.unlit, &d.lit}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3fv(p->lightDir, 1, &lightDir[0]);
        glUniform3fv(p->lightColor, 1, &lightColor[0]);
        glUniform3fv(p->ambient, 1, &ambient[0]);
        glUniform3fv(p->viewDir, 1, &q.viewForward[0]);
        glUniform1i(p->tex, 0);
    }
    d.program = &d.lit;
    d.boundMaterial = nullptr;
    glActiveTexture(GL_TEXTURE0);
    if (backdropsOnly) {
        DrawRuns(q.backdrops, q.backdropRuns, slot, 2, true);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
        return;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawRuns(q.opaque, q.opaqueRuns, slot, 0, false);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    d.boundMaterial = nullptr;
    DrawRuns(q.transparent, q.transparentRuns, slot, 1, false);
    glDisable(GL_CULL_FACE);
    if (!q.billboards.empty()) DrawBillboards(q, vp);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::UseMaterial(const Material& m, bool blendByMaterial) {
    Impl& d = *impl_;
    d.boundMaterial = &m;
    if (blendByMaterial) {
        if (m.IsTransparent() || m.color.a < 0.999f)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    const Impl::MeshProgram* want = m.lit ? &d.lit : &d.unlit;
    if (want != d.program) glUseProgram((d.program = want)->id);
    glUniform1f(d.program->gloss, m.glossiness);
    glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture.get()));
    if (m.blend == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawRuns(const std::vector<DrawItem>& items, const std::vector<DrawRun>& runs, int slot, int list,
                          bool blendByMaterial) {
    Impl& d = *impl_;
    static const glm::mat4 identity(1.0f);
    static const glm::mat3 identity3(1.0f);
    for (const DrawRun& run : runs) {
        const DrawItem& it = items[run.first];
        if (!d.boundMaterial || !it.material->SameStateAs(*d.boundMaterial)) UseMaterial(*it.material, blendByMaterial);
        if (run.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        const Impl::MeshProgram& prog = *d.program;
        if (run.count == 1) {
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix4fv(prog.model, 1, GL_FALSE, &it.model[0][0]);
            glUniformMatrix3fv(prog.normal, 1, GL_FALSE, &normal[0][0]);
            // Colours for the whole draw: attribute values, the mesh carrying none of its own.
            const glm::vec4 e = it.material->Emission();
            glVertexAttrib4fv(3, &it.material->color[0]);
            glVertexAttrib4fv(4, &e[0]);
            BindMesh(*it.mesh);
        } else {
            BindBatch(d.merged.Find(slot, list, it.mesh, run.ordinal), &it, run.count);
            glUniformMatrix4fv(prog.model, 1, GL_FALSE, &identity[0][0]);
            glUniformMatrix3fv(prog.normal, 1, GL_FALSE, &identity3[0][0]);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(it.mesh->indices.size() * run.count), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += int(it.mesh->indices.size() / 3 * run.count);
    }
}

void GlRenderer::DrawBillboards(const RenderQueue& q, const glm::mat4& viewProj) {
    Impl& d = *impl_;
    glUseProgram(d.flat);
    glUniformMatrix4fv(d.flatViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(d.flatTex, 0);
    glBindVertexArray(d.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.flatVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(q.billboards.size() * sizeof(BillboardVertex)), q.billboards.data(),
                 GL_STREAM_DRAW);
    for (const BillboardBatch& b : q.billboardBatches) {
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture ? b.texture : d.softDot.get()));
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats_.drawCalls;
        stats_.triangles += int(b.count / 3);
    }
}

void GlRenderer::DrawUi(const UiDrawList& list, int w, int h) {
    if (list.vertices.empty()) return;
    Impl& d = *impl_;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseScreenProgram(w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    // Only what differs from the last frame goes up: most frames the screens stand still.
    const std::vector<UiVertex>& now = list.vertices;
    std::vector<UiVertex>& was = d.uiUploaded;
    if (now.size() > d.uiCapacity) {
        d.uiCapacity = now.size() + now.size() / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.uiCapacity * sizeof(UiVertex)), nullptr, GL_DYNAMIC_DRAW);
        was.clear();
    }
    auto same = [](const UiVertex& a, const UiVertex& b) { return std::memcmp(&a, &b, sizeof(UiVertex)) == 0; };
    size_t lo = 0, hi = now.size();
    while (lo < hi && lo < was.size() && same(now[lo], was[lo])) ++lo;
    while (hi > lo && hi <= was.size() && same(now[hi - 1], was[hi - 1])) --hi;
    if (hi > lo) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * sizeof(UiVertex)), GLsizeiptr((hi - lo) * sizeof(UiVertex)), &now[lo]);
        ++stats_.uiUploads;
    }
    was = now;
    for (const UiBatch& b : list.batches) {
        if (!b.count) continue;
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats_.drawCalls;
        stats_.triangles += int(b.count / 3);
    }
    glBindVertexArray(0);
}

void GlRenderer::BuildFrame(Runtime& rt, int w, int h) {
    Built& b = built_;
    b.lightDir = glm::normalize(glm::vec3(-0.3f, -0.6f, -0.75f));
    b.lightColor = glm::vec3(1.0f);
    b.ambient = glm::vec3(0.35f);
    if (Light* l = Light::Main(rt)) {
        b.lightDir = l->Direction();
        b.lightColor = l->color * l->intensity;
        b.ambient = l->ambient;
    }
    // Under an opaque full-screen element (the splash, a full panel) the scene is not drawn at all.
    ui_.Build(rt, glm::vec2(w, h));
    b.cameras = ui_.coversScreen ? std::vector<Camera*>{} : Camera::ActiveCameras(rt);
    covered_.width = w;
    covered_.height = h;
    covered_.areas.clear();
    for (const UiRect& a : ui_.opaqueAreas) covered_.areas.emplace_back(a.min.x, a.min.y, a.max.x, a.max.y);
    ++rt.Render().looks;  // what each particle effect's reach shows in, for the loop's sleep
    frame_.Build(b.cameras, w, h, &covered_);
    b.digest = FrameDigest::Of(b.cameras, frame_, ui_, b.lightDir, b.lightColor, b.ambient, w, h);
}

bool GlRenderer::FrameDiffers(Runtime& rt, int w, int h) {
    BuildFrame(rt, w, h);
    return !drawnOnce_ || built_.digest != drawn_;
}

void GlRenderer::RenderFrame(Runtime& rt, int w, int h, bool workedOut) {
    if (w <= 0 || h <= 0) return;
    stats_ = {};
    impl_->context->Free();
    EnsureTargets(w, h);
    Impl& d = *impl_;
    glViewport(0, 0, w, h);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    if (!workedOut) BuildFrame(rt, w, h);
    // Only a frame that is drawn needs its filters: working one out to compare leaves them.
    FindMagnified(frame_, ui_, w, h, built_.magnified);
    drawn_ = built_.digest;
    drawnOnce_ = true;
    const std::vector<Camera*>& cams = built_.cameras;
    const glm::vec3 &lightDir = built_.lightDir, &lightColor = built_.lightColor, &ambient = built_.ambient;

    // A clear is a pass over every pixel it covers (on a CPU rasteriser a memory pass), so the
    // frame clears only what shows: a view whose farthest backdrop is opaque needs no clear colour
    // under it, and nothing a camera before it painted shows.
    auto coveredByBackdrop = [&](size_t i) {
        const RenderQueue& q = frame_[i];
        if (q.backdrops.empty()) return false;
        const Material& m = *q.backdrops.front().material;
        return !m.IsTransparent() && m.color.a >= 0.999f;
    };
    size_t first = 0;  // the first camera whose painting shows
    for (size_t i = cams.size(); i-- > 0;)
        if (coveredByBackdrop(i) || cams[i]->clearColor) {
            first = i;
            break;
        }
    const bool needsBlack = cams.empty() || !(coveredByBackdrop(first) || cams[first]->clearColor);
    // Multisampling pays only where edges are: around the meshes and particles. The rest of the
    // frame (clear colours, full-screen backdrops, then the screens on top) goes straight into the
    // window; the multisampled target holds just the rectangle with the scene's detail, resolved
    // into its place.
    auto paintBackdrops = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        if (needsBlack) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        for (size_t i = first; i < cams.size(); ++i) {
            if (cams[i]->clearColor && !coveredByBackdrop(i)) {
                const glm::vec4& c = cams[i]->backgroundColor;
                glClearColor(c.r, c.g, c.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            if (!frame_[i].backdrops.empty()) DrawQueue(frame_[i], int(i), true, lightDir, lightColor, ambient);
        }
    };
    const glm::ivec4 ms = frame_.multisampled;
    const bool detail = ms.x < ms.z;
    if (!detail || !kResolveFirst) paintBackdrops();
    if (detail) {
        // Where the window's pixel (0, 0) lies in the multisampled target.
        const glm::ivec2 shift = detailOnItsOwn_ ? glm::ivec2(ms.x, ms.y) : glm::ivec2(0);
        if (detailOnItsOwn_) FitDetailTarget({ms.z - ms.x, ms.w - ms.y});
        glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
        glViewport(-shift.x, -shift.y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(ms.x - shift.x, ms.y - shift.y, ms.z - ms.x, ms.w - ms.y);
        for (size_t i = 0; i < cams.size(); ++i) {
            // Colour and depth in one clear: black under the first camera unless it clears its own.
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            const glm::vec4 c = cams[i]->clearColor ? cams[i]->backgroundColor : glm::vec4(0, 0, 0, 1);
            if (cams[i]->clearColor || i == 0) {
                glClearColor(c.r, c.g, c.b, 1.0f);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            DrawQueue(frame_[i], int(i), false, lightDir, lightColor, ambient);
        }
        glDisable(GL_SCISSOR_TEST);
        if (detailOnItsOwn_) {
            DrawDetail(ms, w, h);
        } else {
            glViewport(0, 0, w, h);
            ResolveInto(0, ms.x, ms.y, ms.z, ms.w);
        }
    }
    if (detail && kResolveFirst) {
        // The bands of the window around the resolved rectangle, each painted on its own.
        glEnable(GL_SCISSOR_TEST);
        const glm::ivec4 bands[] = {{0, 0, w, ms.y}, {0, ms.w, w, h}, {0, ms.y, ms.x, ms.w}, {ms.z, ms.y, w, ms.w}};
        for (const glm::ivec4& b : bands) {
            if (b.x >= b.z || b.y >= b.w) continue;
            glScissor(b.x, b.y, b.z - b.x, b.w - b.y);
            paintBackdrops();
        }
        glDisable(GL_SCISSOR_TEST);
    }
    d.merged.DropUnused();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawUi(ui_, w, h);
    (void)rt;
}

void GlRenderer::ResolveInto(unsigned target, int x0, int y0, int x1, int y1) {
    // GL ES resolves straight into the window only when the window's colour format matches the
    // target's (chosen so in EnsureTargets); where it does not, through a plain target first.
    Impl& d = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
    if (d.directResolveSeen) {
        // Asking for errors waits for the browser's GPU process to catch up, twice a frame: once
        // the window has taken a resolve it takes them all.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    if (d.directResolve) {
        while (glGetError() != GL_NO_ERROR) {}  // what the frame left must not read as the blit's
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (glGetError() == GL_NO_ERROR) {
            d.directResolveSeen = true;
            return;
        }
        Log::Warning("the window takes no direct multisample resolve; resolving through a second target");
        d.directResolve = false;
    }
    if (!d.resolveFbo) {
        glGenFramebuffers(1, &d.resolveFbo);
        glGenRenderbuffers(1, &d.resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, d.resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, d.colorFormat, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, d.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.resolveColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("resolved frame target is incomplete");
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool GlRenderer::Capture(Runtime& rt, std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!impl_->msFbo) return false;
    // The window's back buffer holds a frame only until it is shown: the frame is drawn once more
    // and read before that. It is never shown, so the window still shows the frame drawn before.
    const uint64_t shown = drawn_;
    RenderFrame(rt, width_, height_);
    drawn_ = shown;
    w = width_;
    h = height_;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&raw[size_t(y) * row], row, &rgba[size_t(h - 1 - y) * row]);
    return true;
}

}  // namespace engine
