/*
 * Draws textured triangles with a small shader of its own inside the OpenGL context that SDL's
 * renderer uses, and gives textures new storage there. The constructor fills a table of function
 * pointers or leaves it null, and without the table both public operations return false. A draw
 * flushes SDL's queue, binds the texture, builds the shader program on first need, saves the state
 * it is about to change, draws straight from the caller's arrays and puts the state back. That
 * order matters because SDL goes on drawing in the same context afterwards.
 */
#include "PlainQuads.h"

#include "engine/Log.h"

#include <SDL_opengl.h>

#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// With scale set to 2 / window size, pixel x = 0 maps to -1 and x = width to 1. The y axis is
// flipped, since pixels count down from the top: y = 0 maps to 1 and y = height to -1.
constexpr const char* kVertexShader = R"(
uniform vec2 scale;
varying vec2 texel;
void main() {
    gl_Position = vec4(gl_Vertex.x * scale.x - 1.0, 1.0 - gl_Vertex.y * scale.y, 0.0, 1.0);
    texel = gl_MultiTexCoord0.xy;
}
)";
// The vertex colour is never read, so a tinted quad drawn with this would lose its tint.
constexpr const char* kFragmentShader = R"(
uniform sampler2D picture;
varying vec2 texel;
void main() {
    gl_FragColor = texture2D(picture, texel);
}
)";

} // namespace

// The OpenGL functions it calls, looked up through SDL (the engine does not link OpenGL).
struct PlainQuads::Calls {
    void(APIENTRY* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                               const void*);
    void(APIENTRY* getIntegerv)(GLenum, GLint*);
    GLboolean(APIENTRY* isEnabled)(GLenum);
    void(APIENTRY* enable)(GLenum);
    void(APIENTRY* disable)(GLenum);
    void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* enableClientState)(GLenum);
    void(APIENTRY* disableClientState)(GLenum);
    void(APIENTRY* vertexPointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* texCoordPointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* drawElements)(GLenum, GLsizei, GLenum, const void*);
    void(APIENTRY* blendFuncSeparate)(GLenum, GLenum, GLenum, GLenum);
    void(APIENTRY* blendEquation)(GLenum);
    GLuint(APIENTRY* createShader)(GLenum);
    void(APIENTRY* shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void(APIENTRY* compileShader)(GLuint);
    void(APIENTRY* getShaderiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* deleteShader)(GLuint);
    GLuint(APIENTRY* createProgram)();
    void(APIENTRY* attachShader)(GLuint, GLuint);
    void(APIENTRY* linkProgram)(GLuint);
    void(APIENTRY* getProgramiv)(GLuint, GLenum, GLint*);
    GLint(APIENTRY* getUniformLocation)(GLuint, const GLchar*);
    void(APIENTRY* useProgram)(GLuint);
    void(APIENTRY* uniform1i)(GLint, GLint);
    void(APIENTRY* uniform2f)(GLint, GLfloat, GLfloat);

    /// False if any is missing.
    bool load() {
        bool all = true;
        // Casts each address to the exact pointer type of the member it fills, so the declared
        // signature above is the only place a function's type is written. A missing function
        // clears `all` for good, while the search goes on through the rest.
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                SDL_GL_GetProcAddress(name));
            all = all && function;
        };
        find(texImage2D, "glTexImage2D");
        find(getIntegerv, "glGetIntegerv");
        find(isEnabled, "glIsEnabled");
        find(enable, "glEnable");
        find(disable, "glDisable");
        find(viewport, "glViewport");
        find(enableClientState, "glEnableClientState");
        find(disableClientState, "glDisableClientState");
        find(vertexPointer, "glVertexPointer");
        find(texCoordPointer, "glTexCoordPointer");
        find(drawElements, "glDrawElements");
        find(blendFuncSeparate, "glBlendFuncSeparate");
        find(blendEquation, "glBlendEquation");
        find(createShader, "glCreateShader");
        find(shaderSource, "glShaderSource");
        find(compileShader, "glCompileShader");
        find(getShaderiv, "glGetShaderiv");
        find(deleteShader, "glDeleteShader");
        find(createProgram, "glCreateProgram");
        find(attachShader, "glAttachShader");
        find(linkProgram, "glLinkProgram");
        find(getProgramiv, "glGetProgramiv");
        find(getUniformLocation, "glGetUniformLocation");
        find(useProgram, "glUseProgram");
        find(uniform1i, "glUniform1i");
        find(uniform2f, "glUniform2f");
        return all;
    }
};

// A null gl_ is the off switch for the whole object: it stays null for any SDL driver not named
// "opengl", and is dropped again if even one function is missing, so later code never has to test
// single pointers.
PlainQuads::PlainQuads(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl")
        return;
    gl_ = std::make_unique<Calls>();
    if (!gl_->load())
        gl_.reset();
}

// The program goes with the renderer's OpenGL context.
PlainQuads::~PlainQuads() = default;

bool PlainQuads::storeInBgraOrder(SDL_Texture* texture, int width, int height) {
    if (!gl_ || SDL_GL_BindTexture(texture, nullptr, nullptr) != 0)
        return false;
    // The null data pointer allocates storage without filling it, and whatever the texture held
    // before is lost. It acts on the texture bound just above, so the bind has to come first.
    gl_->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
    SDL_GL_UnbindTexture(texture);
    return true;
}

// Compiles the program on first use, with the renderer's context current.
bool PlainQuads::ready() {
    // Either outcome is remembered, so the shaders are compiled at most once per object. A
    // program_ of 0 means not built yet, as OpenGL never gives a valid program that name.
    if (program_ || failed_)
        return !failed_;
    const Calls& gl = *gl_;
    // Hands back the shader together with its compile status instead of stopping on failure, so
    // both shaders go through the same attach, link and delete steps below.
    const auto compiled = [&](GLenum kind, const char* source) {
        const GLuint shader = gl.createShader(kind);
        gl.shaderSource(shader, 1, &source, nullptr);
        gl.compileShader(shader);
        GLint ok = GL_FALSE;
        gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
        return std::pair{shader, ok == GL_TRUE};
    };
    const auto [vertex, vertexOk] = compiled(GL_VERTEX_SHADER, kVertexShader);
    const auto [fragment, fragmentOk] = compiled(GL_FRAGMENT_SHADER, kFragmentShader);
    const GLuint program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    // Deleting an attached shader only marks it; OpenGL frees it once no program holds it any
    // more.
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.getProgramiv(program, GL_LINK_STATUS, &linked);
    if (!vertexOk || !fragmentOk || linked != GL_TRUE) {
        logOnce("renderer:plain-quads", "warning: OpenGL would not build a plain texture "
                                        "shader; pictures are drawn through SDL");
        failed_ = true;
        return false;
    }
    program_ = program;
    scale_ = gl.getUniformLocation(program, "scale");
    // glUniform1i writes to the program in use, so this one is made current for a moment and the
    // former one put back. The sampler reads texture unit 0, the unit draw() insists on.
    GLint previous = 0;
    gl.getIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
    gl.useProgram(GLuint(previous));
    return true;
}

bool PlainQuads::draw(SDL_Texture* texture, bool blended, const SDL_Vertex* vertices,
                      const int* indices, int count) {
    // The refusals up to the flush leave OpenGL untouched. Render targets are refused because the
    // shader's scale and flipped y are meant for the window.
    if (!gl_ || failed_ || count <= 0 || SDL_GetRenderTarget(renderer_))
        return false;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return false;
    // What SDL was given before must be drawn first, with its own state.
    SDL_RenderFlush(renderer_);
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0)
        return false;
    const Calls& gl = *gl_;
    GLint unit = 0, arrays = 0, elements = 0;
    gl.getIntegerv(GL_ACTIVE_TEXTURE, &unit);
    gl.getIntegerv(GL_ARRAY_BUFFER_BINDING, &arrays);
    gl.getIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    // With a buffer bound, OpenGL would take the vertex and index pointers as offsets into it
    // rather than as memory addresses. ready() stands last, so nothing is compiled when another
    // condition already rules the draw out.
    if (unit != GL_TEXTURE0 || arrays != 0 || elements != 0 || !ready()) {
        SDL_GL_UnbindTexture(texture);
        return false;
    }
    // Kept to be put back: SDL sets these only when it thinks they changed.
    GLint program = 0, view[4] = {}, factors[4] = {}, equation = 0;
    gl.getIntegerv(GL_CURRENT_PROGRAM, &program);
    gl.getIntegerv(GL_VIEWPORT, view);
    gl.getIntegerv(GL_BLEND_SRC_RGB, &factors[0]);
    gl.getIntegerv(GL_BLEND_DST_RGB, &factors[1]);
    gl.getIntegerv(GL_BLEND_SRC_ALPHA, &factors[2]);
    gl.getIntegerv(GL_BLEND_DST_ALPHA, &factors[3]);
    // SDL sets both equations alike (glBlendEquation).
    gl.getIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    const bool wasBlending = gl.isEnabled(GL_BLEND);

    gl.useProgram(program_);
    // In an 800 × 600 window the scale is (0.0025, 0.00333), which puts pixel (400, 300) at (0,
    // 0), the centre of clip space.
    gl.uniform2f(scale_, 2.0f / float(width), 2.0f / float(height));
    gl.viewport(0, 0, width, height);
    if (blended) {
        gl.enable(GL_BLEND);
        // Colour is weighted by the source alpha, but alpha itself is added at full weight: alpha
        // 0.5 over 0.5 gives 0.5 + 0.5 × 0.5 = 0.75.
        gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.blendEquation(GL_FUNC_ADD);
    } else {
        gl.disable(GL_BLEND);
    }
    // SDL leaves its client arrays off after each flush.
    gl.enableClientState(GL_VERTEX_ARRAY);
    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
    // The stride of a whole SDL_Vertex steps over the colour between position and texture
    // coordinate. OpenGL reads the caller's arrays during glDrawElements, so they need to live
    // only until that call returns.
    gl.vertexPointer(2, GL_FLOAT, sizeof(SDL_Vertex), &vertices[0].position);
    gl.texCoordPointer(2, GL_FLOAT, sizeof(SDL_Vertex), &vertices[0].tex_coord);
    gl.drawElements(GL_TRIANGLES, count * 3, GL_UNSIGNED_INT, indices);
    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.disableClientState(GL_VERTEX_ARRAY);

    (wasBlending ? gl.enable : gl.disable)(GL_BLEND);
    // The factors go back in the order they were read: source and destination for colour, then for
    // alpha.
    gl.blendFuncSeparate(GLenum(factors[0]), GLenum(factors[1]), GLenum(factors[2]),
                         GLenum(factors[3]));
    gl.blendEquation(GLenum(equation));
    gl.viewport(view[0], view[1], view[2], view[3]);
    gl.useProgram(GLuint(program));
    SDL_GL_UnbindTexture(texture);
    return true;
}

} // namespace engine
