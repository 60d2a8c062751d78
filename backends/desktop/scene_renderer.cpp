/*
 * Renders one frame of the scene with OpenGL. Each draw refreshes cached lists of components,
 * works out the light and fog, and sorts the meshes in view into opaque and transparent lists,
 * with a third list of shadow casters that may lie out of view. The order of passes matters: the
 * shadow map comes before anything that samples it, the opaque meshes fill the depth buffer, the
 * sky fills what they left, and the blended passes then test against that depth without writing
 * it. The passes share one lit program and the global GL state, so each relies on what the one
 * before left bound.
 */
#include "backends/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace rh {

namespace {

// A full-screen triangle at the far plane. The gradient follows the view
// direction's height, so the horizon stays where the camera sees it.
// The view ray's ends are linear across the screen before their division,
// so the corners' are worked out once and interpolated.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec2 vNdc;
out vec4 vNear;
out vec4 vFar;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  vNear = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
// Looking level or down gives the pure horizon colour. The factor 2.5 brings the top colour in
// fully at dir.y = 0.4, about 24 degrees up. Without a camera the screen's height stands in, so
// the lower half is all horizon.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
in vec4 vNear;
in vec4 vFar;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform int uHasCamera;
out vec4 outColor;
void main() {
  float height = vNdc.y;
  if (uHasCamera == 1) {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    height = dir.y * 2.5;
  }
  outColor = mix(uHorizon, uTop, clamp(height, 0.0, 1.0));
}
)";

// Particles: camera-facing quads with a soft round edge.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
// The corner's length is 1 at the middle of an edge and about 1.41 at the quad's corners, so the
// discard cuts the square down to a disc.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  outColor = vec4(vColor.rgb, vColor.a * smoothstep(1.0, 0.6, r));
}
)";

// The attribute locations must match the mesh arrays' layout. vShadow is passed on without a
// division by w, which holds only while the sun's projection keeps w at 1, as a parallel
// projection does.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform mat4 uShadowMatrix;       // world to the shadow map's 0..1 cube
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvScale + uUvOffset;
  // Looked up a little off the surface, so it does not shade itself in
  // stripes where the map's texels are coarser than its slope.
  vec3 n = normalize(vNormal);
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)";

// The order of the steps matters: light scales the base colour, emission is added after it so that
// it shows in the dark too, and fog comes last so that it covers both. Alpha takes no part in any
// of this. A point light's fade is squared, so at half its range a quarter of its colour is left.
// Back faces turn their normal round, which lights both sides of an open surface alike.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;             // this draw receives the sun's shadow
uniform vec3 uCameraForward;
uniform vec2 uShadowFade;         // view depth where the shadow starts to fade, and where it is gone
out vec4 outColor;
float sunLight() {
  if (uShadows == 0 || vShadow.z >= 1.0) return 1.0;
  // Beyond the map's reach nothing is looked up (most of a landscape's pixels).
  float depth = dot(vWorld - uCameraPosition, uCameraForward);
  if (depth >= uShadowFade.y) return 1.0;
  // One comparison look-up: the linear filter blends the answers of the four
  // nearest texels, softening the map's stair steps. (Four look-ups half a
  // texel apart looked a little softer but cost a fifth of the whole frame
  // on the software renderer.)
  float lit = textureLod(uShadowMap, vShadow, 0.0);
  float fade = clamp((depth - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 0.001), 0.0, 1.0);
  return mix(lit, 1.0, fade);
}
void main() {
  vec4 base = uColor;
  if (uHasTexture == 1) base *= texture(uTexture, vUv);
  vec3 rgb = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = max(dot(n, uSunDirection), 0.0);
    vec3 light = uAmbient + uSunColor * (facing > 0.0 ? facing * sunLight() : 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPosition[i].xyz - vWorld;
      float dist = length(d);
      float range = max(uPointPosition[i].w, 0.001);
      float fade = clamp(1.0 - dist / range, 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fade * fade;
    }
    rgb *= light;
  }
  rgb += uEmission;
  if (uFogMode != 0) {
    float dist = length(vWorld - uCameraPosition);
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 0.0001), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.z * dist);
    else f = exp(-(uFogParams.z * dist) * (uFogParams.z * dist));
    rgb = mix(uFogColor, rgb, f);
  }
  outColor = vec4(rgb, base.a);
}
)";

// Depth from the sun: the shadow map.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// As World::findAll chooses, on a list gathered earlier.
bool shown(const Component& c) {
  // The gathered lists hold inactive objects as well, so this has to be asked again every frame
  // before a component is drawn.
  return c.isRunning() && c.gameObject().activeInHierarchy() && !c.gameObject().isBeingDestroyed();
}

// Infinity lets callers compare without a special case: no finite distance is >= it, so nothing is
// culled.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Clamping the point into the box gives the box's closest point, so the result is 0 for an eye
// inside. For a box from 0 to 1 on each axis and an eye at (3, 0.5, 0.5) it is 2.
float nearestDistance(const Bounds& b, const Vec3& p) { return glm::length(glm::clamp(p, b.min, b.max) - p); }

// The distance from the camera where the fog's share reaches all but the last
// step of an 8-bit colour (exactly 1 for linear fog); no limit without fog.
float fogHidesAllFrom(const SceneLighting& l) {
  // Solves the fragment shader's fog formulas for the distance where the mesh's share falls to
  // about 1/500. With density 0.01 that is 620 for the exponential mode and about 249 for the
  // squared one. A change to the shader's formulas has to be made here too.
  constexpr float kLast = 6.2f;  // -ln(1/512)
  switch (l.fogMode) {
    // An end at or before the eye means full fog everywhere, which a limit of 0 expresses.
    case 1: return std::max(l.fogEnd, 0.0f);
    // Zero density leaves the exponent at 0, which is no fog at all, and would also divide by zero
    // here.
    case 2: return l.fogDensity > 0 ? kLast / l.fogDensity : kNoLimit;
    case 3: return l.fogDensity > 0 ? std::sqrt(kLast) / l.fogDensity : kNoLimit;
    default: return kNoLimit;
  }
}

}  // namespace

// Needs a current OpenGL context. Stops at the first program or shadow map that fails and returns
// false with the error string passed to that step; draw relies on everything built here. The names
// given to uniform() must match the shader texts above.
bool SceneRenderer::init(std::string& error) {
  sky_ = gl::Program::build("sky", kSkyVertex, kSkyFragment, error);
  if (!sky_) return false;
  uSkyTop_ = sky_.uniform("uTop");
  uSkyHorizon_ = sky_.uniform("uHorizon");
  uSkyInverse_ = sky_.uniform("uInverseViewProjection");
  uSkyHasCamera_ = sky_.uniform("uHasCamera");
  // The sky's corners come from gl_VertexID alone, but a core profile still wants a vertex array
  // bound to draw, hence one without attributes.
  glGenVertexArrays(1, &empty_.vao);
  particle_ = gl::Program::build("particle", kParticleVertex, kParticleFragment, error);
  if (!particle_) return false;
  uParticleViewProjection_ = particle_.uniform("uViewProjection");
  particleVertices_.create(false);
  glBindVertexArray(particleVertices_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVertices_.vbo);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call as well as the layout, so
  // drawParticles can refill the buffer without describing it again. Locations 0 to 2 are those of
  // kParticleVertex.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindVertexArray(0);
  lit_ = gl::Program::build("lit", kLitVertex, kLitFragment, error);
  if (!lit_) return false;
  u_.model = lit_.uniform("uModel");
  u_.viewProjection = lit_.uniform("uViewProjection");
  u_.normalMatrix = lit_.uniform("uNormalMatrix");
  u_.color = lit_.uniform("uColor");
  u_.texture = lit_.uniform("uTexture");
  u_.hasTexture = lit_.uniform("uHasTexture");
  u_.uvScale = lit_.uniform("uUvScale");
  u_.uvOffset = lit_.uniform("uUvOffset");
  u_.emission = lit_.uniform("uEmission");
  u_.unlit = lit_.uniform("uUnlit");
  u_.ambient = lit_.uniform("uAmbient");
  u_.sunDirection = lit_.uniform("uSunDirection");
  u_.sunColor = lit_.uniform("uSunColor");
  u_.pointCount = lit_.uniform("uPointCount");
  // The plain name of an array gives the location of its first element, which is what the counted
  // glUniform calls in setFrameUniforms need.
  u_.pointPosition = lit_.uniform("uPointPosition");
  u_.pointColor = lit_.uniform("uPointColor");
  u_.fogMode = lit_.uniform("uFogMode");
  u_.fogColor = lit_.uniform("uFogColor");
  u_.fogParams = lit_.uniform("uFogParams");
  u_.cameraPosition = lit_.uniform("uCameraPosition");
  u_.shadowMatrix = lit_.uniform("uShadowMatrix");
  u_.shadowNormalOffset = lit_.uniform("uShadowNormalOffset");
  u_.shadowMap = lit_.uniform("uShadowMap");
  u_.shadows = lit_.uniform("uShadows");
  u_.cameraForward = lit_.uniform("uCameraForward");
  u_.shadowFade = lit_.uniform("uShadowFade");
  depth_ = gl::Program::build("depth", kDepthVertex, kDepthFragment, error);
  if (!depth_) return false;
  uDepthModel_ = depth_.uniform("uModel");
  uDepthViewProjection_ = depth_.uniform("uViewProjection");
  if (!shadowMap_.init(error)) return false;
  // One unit quad serves all sprites; drawSprites scales it to each picture's size.
  GpuMeshes::upload(makeQuad(1, 1), quad_);
  return true;
}

// Replaces the program in use and leaves culling off, so the caller must set both again before
// drawing more meshes. A null camera selects the plain vertical gradient.
void SceneRenderer::drawSky(const Color& top, const Color& horizon, const Camera* camera) {
  // Drawn at the far plane after the opaque meshes, so only the pixels they
  // left uncovered are shaded (software rendering pays for every pixel).
  glEnable(GL_DEPTH_TEST);
  // The triangle lies at depth 1.0, exactly the cleared value, so a strict less-than test would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  sky_.use();
  gl::setUniform(uSkyTop_, Vec4(top.r, top.g, top.b, 1));
  gl::setUniform(uSkyHorizon_, Vec4(horizon.r, horizon.g, horizon.b, 1));
  gl::setUniform(uSkyHasCamera_, camera ? 1 : 0);
  // The inverse takes the screen's corners on the near and far planes back to the world; their
  // difference is the view ray. The identity is only a filler, since the fragment shader ignores
  // the ray without a camera.
  gl::setUniform(uSkyInverse_, camera ? glm::inverse(camera->viewProjection()) : Mat4(1.0f));
  glBindVertexArray(empty_.vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::gather(const World& world) {
  // The lists hold plain pointers that are not owned here and are reused while the world and its
  // stamp stay equal. Anything that removes or adds one of these components must therefore change
  // the stamp, or a list would go on pointing at what is gone.
  if (gathered_.world == &world && gathered_.stamp == world.orderStamp()) return;
  gathered_.world = &world;
  gathered_.stamp = world.orderStamp();
  gathered_.meshes.clear();
  gathered_.sprites.clear();
  gathered_.particles.clear();
  gathered_.lights.clear();
  // Inactive objects too: they may become active while the order stays.
  world.forEachObject([&](GameObject& o) {
    // The casts form one chain, so a component lands in one list at most, and the lists keep the
    // order of the walk. Which directional light becomes the sun depends on that order.
    for (const auto& c : o.components()) {
      Component* p = c.get();
      if (auto* r = dynamic_cast<MeshRenderer*>(p)) gathered_.meshes.push_back(r);
      else if (auto* l = dynamic_cast<Light*>(p)) gathered_.lights.push_back(l);
      else if (auto* sr = dynamic_cast<SpriteRenderer*>(p)) gathered_.sprites.push_back(sr);
      else if (auto* ps = dynamic_cast<ParticleSystem*>(p)) gathered_.particles.push_back(ps);
    }
  });
}

// Reads gathered_.lights, so gather must have run for this world. The eye is only used to rank the
// point lights by nearness.
void SceneRenderer::gatherLighting(Engine& engine, const Vec3& eye, SceneLighting& out) const {
  // Starting from the defaults gives a scene without any active light the built-in sun and
  // ambient.
  out = SceneLighting{};
  const World& world = engine.world();
  if (const RenderSettings* settings = RenderSettings::active(world)) out.ambient = rgb(settings->ambientLight);
  const FogState fog = RenderSettings::currentFog(world);
  if (fog.enabled) {
    // The numbers are those the fragment shader and fogHidesAllFrom switch on; the three places
    // must agree.
    out.fogMode = fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exponential ? 2 : 3;
    out.fogColor = rgb(fog.color);
    out.fogStart = fog.start;
    out.fogEnd = fog.end;
    // A negative density would make the exponential grow past 1 and push colours beyond the
    // surface's own.
    out.fogDensity = std::max(fog.density, 0.0f);
    // The distance fades into the sky: its horizon takes the fog's colour.
    out.skyHorizon = fog.color;
    // The top of the sky takes on only 30 percent of the fog. A top red of 0.30 with a fog red of
    // 0.70 becomes 0.30 + 0.3 * 0.40 = 0.42.
    out.skyTop = Color{glm::mix(out.skyTop.r, fog.color.r, 0.3f), glm::mix(out.skyTop.g, fog.color.g, 0.3f),
                       glm::mix(out.skyTop.b, fog.color.b, 0.3f), 1};
  }
  const std::vector<Light*>& lights = gathered_.lights;
  bool haveSun = false;
  bool anyLight = false;
  struct Point {
    Vec4 position;
    Vec3 color;
    float distance;
  };
  std::vector<Point> points;
  for (const Light* l : lights) {
    const GameObject& o = l->gameObject();
    if (!o.activeInHierarchy() || o.isBeingDestroyed()) continue;
    // Set before the running test on purpose of order: a light that is switched off on an active
    // object still counts as the scene's own, so switching it off gives darkness and not the
    // default sun.
    anyLight = true;
    if (!l->isRunning()) continue;
    // A NaN or infinite intensity would spread through every lit pixel, so it counts as 0, as does
    // a negative one.
    const float intensity = std::isfinite(l->intensity) ? std::max(l->intensity, 0.0f) : 0.0f;
    const Vec3 color = rgb(l->color) * intensity;
    if (l->type == LightType::Directional) {
      // The place is taken even by a first sun with intensity 0; a later directional light does
      // not step in for it.
      if (haveSun) continue;  // one sun; the first in scene order
      haveSun = true;
      // The light shines along its forward axis, while the shader's dot product wants the
      // direction towards the light, hence the minus.
      out.sunDirection = -glm::normalize(l->transform().forward());
      out.sunColor = color;
      out.sunShadows = l->castShadows && intensity > 0;
    } else {
      // Anything that is not directional is treated as a point light. Its range travels in w, kept
      // above 0 because the shader divides by it.
      const Vec3 p = l->transform().position();
      points.push_back({Vec4(p, std::max(l->range, 0.001f)), color, glm::length(p - eye)});
    }
  }
  // A scene with lights of its own but no sun is lit by them and the ambient alone.
  if (!haveSun && anyLight) out.sunColor = Vec3(0);
  // Only the nearest kMaxPointLights are kept, measured to the light's position without regard to
  // range or brightness. With six lights the two farthest from the eye are dropped, even if they
  // stand beside a visible mesh.
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.distance < b.distance; });
  out.pointCount = std::min(int(points.size()), SceneLighting::kMaxPointLights);
  for (int i = 0; i < out.pointCount; ++i) {
    out.pointPosition[i] = points[size_t(i)].position;
    out.pointColor[i] = points[size_t(i)].color;
  }
}

// Builds the quads of all systems on the CPU in one array and sends them in one draw call. They
// are not sorted among themselves. Relies on the depth test that draw has switched on.
void SceneRenderer::drawParticles(Engine& engine, const Camera& camera) {
  particleScratch_.clear();
  const Mat4 view = camera.viewMatrix();
  // The camera's right and up in world space (eye space is mirrored in z only).
  const Vec3 right{view[0][0], view[1][0], view[2][0]};
  const Vec3 up{view[0][1], view[1][1], view[2][1]};
  for (const ParticleSystem* ps : gathered_.particles) {
    if (!shown(*ps) || ps->particleCount() == 0) continue;
    // Particles simulated in world space already have world positions; the others follow their
    // object's transform. Only the centre is transformed, so the object's scale does not change a
    // particle's size.
    const Mat4 toWorld = ps->simulateInWorldSpace ? Mat4(1.0f) : ps->transform().localToWorld();
    for (const Particle& p : ps->particles()) {
      const Vec3 c = Vec3(toWorld * Vec4(p.position, 1));
      // Half the size, because the corners run from -1 to 1: a size of 0.4 gives h = 0.2 and a
      // quad 0.4 across. A size that is not finite becomes 0 and is skipped below, as is a centre
      // that is not finite.
      const float h = std::isfinite(p.size) ? std::max(p.size, 0.0f) * 0.5f : 0.0f;
      if (h <= 0 || !isFinite(c)) continue;
      const Vec4 color{p.color.r, p.color.g, p.color.b, p.color.a};
      const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      // Two triangles sharing the diagonal from corner 0 to corner 2; without an index buffer each
      // particle takes six vertices.
      const int order[6] = {0, 1, 2, 0, 2, 3};
      for (int i : order)
        particleScratch_.push_back({c + (right * corners[i].x + up * corners[i].y) * h, corners[i], color});
    }
  }
  if (particleScratch_.empty()) return;
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 *
  // 1 = 1, where the colour's factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // Particles are hidden by solid things but write no depth, or the nearer quads would cut holes
  // into those drawn after them.
  glDepthMask(GL_FALSE);
  particle_.use();
  gl::setUniform(uParticleViewProjection_, camera.viewProjection());
  glBindVertexArray(particleVertices_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVertices_.vbo);
  // Giving the buffer new storage each time lets it grow with the particle count and spares
  // waiting for a draw that still reads the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleScratch_.size() * sizeof(ParticleVertex)), particleScratch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleScratch_.size()));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

// Must run after drawShadowMap, whose sun_ it reads, and after shadowsOn_ is settled. Leaves lit_
// in use and texture unit 0 active, as drawMesh and drawSprites expect.
void SceneRenderer::setFrameUniforms(const Camera& camera, const SceneLighting& l) {
  lit_.use();
  gl::setUniform(u_.viewProjection, camera.viewProjection());
  gl::setUniform(u_.ambient, l.ambient);
  gl::setUniform(u_.sunDirection, l.sunDirection);
  gl::setUniform(u_.sunColor, l.sunColor);
  gl::setUniform(u_.pointCount, l.pointCount);
  // Elements beyond pointCount keep older values, which does no harm because the shader's loop
  // stops at uPointCount.
  if (l.pointCount > 0) {
    glUniform4fv(u_.pointPosition, l.pointCount, &l.pointPosition[0][0]);
    glUniform3fv(u_.pointColor, l.pointCount, &l.pointColor[0][0]);
  }
  gl::setUniform(u_.fogMode, l.fogMode);
  gl::setUniform(u_.fogColor, l.fogColor);
  gl::setUniform(u_.fogParams, Vec3(l.fogStart, l.fogEnd, l.fogDensity));
  gl::setUniform(u_.cameraPosition, camera.transform().position());
  gl::setUniform(u_.texture, 0);
  // The shadow map has a unit of its own: samplers of different types may not share a unit in one
  // draw, even if the shader skips the look-up.
  gl::setUniform(u_.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  glActiveTexture(GL_TEXTURE0);
  // Depth -1..1 of the sun's clip space into the map's 0..1.
  const Mat4 toMap = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  // Along each axis -1 becomes 0 and 1 becomes 1. In a frame without shadows sun_ may be an older
  // one; drawMesh then keeps uShadows at 0, so it is not looked up.
  gl::setUniform(u_.shadowMatrix, toMap * sun_.viewProjection);
  gl::setUniform(u_.shadowNormalOffset, shadowsOn_ ? sun_.texelSize * 1.5f : 0.0f);
  gl::setUniform(u_.cameraForward, camera.transform().forward());
  // With a distance of 100 the shadow is whole up to a view depth of 80 and gone at 100.
  gl::setUniform(u_.shadowFade, Vec2(sun_.distance * kShadowFadeStart, sun_.distance));
  // Off until drawMesh decides for each mesh.
  gl::setUniform(u_.shadows, 0);
}

// Fits the sun's view to the casters, then thins casters_ in place; what remains is what
// shadowCasters reports. Changes the framebuffer, viewport, culling and colour mask and sets them
// back before returning, so it has to run before the view's own state is set up.
void SceneRenderer::drawShadowMap(const Camera& camera, const SceneLighting& lighting, glm::ivec2 size) {
  Bounds reach;
  for (const Draw& d : casters_) reach.add(d.bounds.transformed(d.model));
  sun_ = fitSunView(camera, lighting.sunDirection, kShadowDistance, ShadowMap::kSize, reach);
  // Only what the sun's box holds goes into the map; solids thinner than a
  // texel or so (rails) would only leave broken specks in it.
  const Frustum box = Frustum::fromMatrix(sun_.viewProjection);
  // Texels turned into world units: at 0.1 per texel, solids narrower than 0.15 are dropped. A
  // featureWidth of 0 marks a whole mesh, which is exempt.
  const float thin = sun_.texelSize * kThinBelowTexels;
  // Empty bounds say nothing about where a mesh is, so such a caster is kept.
  std::erase_if(casters_, [&](const Draw& d) {
    return (d.featureWidth > 0 && d.featureWidth < thin) ||
           (!d.bounds.empty && !box.intersects(d.bounds.transformed(d.model)));
  });
  // The view may be drawn into a framebuffer other than the default one, so the current one is
  // remembered and bound again at the end.
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  shadowMap_.begin();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Only faces turned away from the sun go into the map: a lit face is
  // compared with the far side of its own body, so it never shades itself,
  // and the ground (one face, turned to the sun) costs nothing to draw.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth a little away from the sun, more on steep slopes, as a margin against
  // surfaces shading themselves.
  glPolygonOffset(1.5f, 2.0f);
  // Only depth is wanted. The mask must be opened again afterwards, as it would also hold back
  // later clears and draws of colour.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  depth_.use();
  gl::setUniform(uDepthViewProjection_, sun_.viewProjection);
  for (const Draw& d : casters_) {
    gl::setUniform(uDepthModel_, d.model);
    drawElements(d);
    shadowCorners_ += uint64_t(d.count);
  }
  glBindVertexArray(0);
  glCullFace(GL_BACK);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
  glViewport(0, 0, std::max(size.x, 1), std::max(size.y, 1));
}

// Sets what differs between meshes; lit_ must be in use with the frame's uniforms already set.
// Blending and depth state are the caller's.
void SceneRenderer::drawMesh(Engine& engine, const Draw& d) {
  // A mesh without a material is drawn in this light grey. Built once, on the first call.
  static const Material kDefault = [] {
    Material m;
    m.color = Color{0.8f, 0.8f, 0.8f, 1};
    return m;
  }();
  const Material& m = d.material ? *d.material : kDefault;
  gl::setUniform(u_.model, d.model);
  // Normals need the inverse transpose to stay upright on an unevenly scaled surface: a scale of
  // (2, 1, 1) multiplies a normal's x by 0.5. The length is put right in the shader.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, &normal[0][0]);
  gl::setUniform(u_.color, Vec4(m.color.r, m.color.g, m.color.b, m.color.a));
  // Without a usable texture the material's colour stands alone.
  const GpuTexture* tex = textures_.get(engine, m.mainTexture.id);
  gl::setUniform(u_.hasTexture, tex ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex ? tex->texture.id() : 0);
  gl::setUniform(u_.uvScale, m.mainTextureScale);
  gl::setUniform(u_.uvOffset, m.mainTextureOffset);
  gl::setUniform(u_.emission, rgb(m.emissionColor));
  const bool unlit = m.shader == ShaderKind::Unlit || m.shader == ShaderKind::Additive;
  gl::setUniform(u_.unlit, unlit ? 1 : 0);
  gl::setUniform(u_.shadows, shadowsOn_ && d.receiveShadows && !unlit ? 1 : 0);
  drawElements(d);
  viewCorners_ += uint64_t(d.count);
}

// Shared by the shadow and view passes, so it touches neither program nor uniforms; the caller
// sets the model matrix first.
void SceneRenderer::drawElements(const Draw& d) {
  // A mirroring scale turns the triangles' winding over.
  const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0;
  if (mirrored) glFrontFace(GL_CW);
  glBindVertexArray(d.mesh->arrays.vao);
  // With an element buffer bound the last argument is an offset in bytes: a first index of 300
  // gives 1200.
  glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(uintptr_t(d.first) * sizeof(uint32_t)));
  // Counter-clockwise is what the rest of the frame assumes, so it is set back at once.
  if (mirrored) glFrontFace(GL_CCW);
  ++drawCalls_;
}

// Borrows the lit program as an unlit one, so fog still reaches the sprites through the frame's
// uniforms. Those must have been set for this camera already.
void SceneRenderer::drawSprites(Engine& engine, const Camera& camera) {
  struct Item {
    const SpriteRenderer* sprite;
    const GpuTexture* texture;
    float distance;
  };
  std::vector<Item> items;
  const Vec3 eye = camera.transform().position();
  for (const SpriteRenderer* s : gathered_.sprites) {
    if (!shown(*s)) continue;
    const GpuTexture* t = textures_.get(engine, s->sprite.id);
    if (!t) continue;
    items.push_back({s, t, glm::length(s->transform().position() - eye)});
  }
  if (items.empty()) return;
  // Higher sorting orders on top; within one order the farther first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // The sorting order outweighs distance: order 1 at 50 m is drawn over order 0 at 2 m. Full
    // ties keep the scene order because the sort is stable, so equal sprites do not swap from
    // frame to frame.
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    return a.distance > b.distance;
  });
  glEnable(GL_BLEND);
  // The last transparent mesh may have left additive blending set, so the factors are given again.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  lit_.use();
  gl::setUniform(u_.unlit, 1);
  gl::setUniform(u_.shadows, 0);
  gl::setUniform(u_.hasTexture, 1);
  gl::setUniform(u_.uvScale, Vec2(1, 1));
  gl::setUniform(u_.uvOffset, Vec2(0, 0));
  gl::setUniform(u_.emission, Vec3(0));
  glBindVertexArray(quad_.arrays.vao);
  for (const Item& it : items) {
    // A picture 256 pixels wide at 100 pixels per unit is 2.56 units wide. The lower bound
    // prevents a division by zero.
    const Vec2 size = it.texture->pixelSize / std::max(it.texture->pixelsPerUnit, 1e-3f);
    const Vec3 flip{it.sprite->flipX ? -1.0f : 1.0f, it.sprite->flipY ? -1.0f : 1.0f, 1.0f};
    // Flipping is a negative scale, which reverses the winding; the quad still shows because
    // culling is off.
    const Mat4 model = it.sprite->transform().localToWorld() * glm::scale(Mat4(1.0f), Vec3(size, 1.0f) * flip);
    gl::setUniform(u_.model, model);
    // Unlit sprites need no true normal, but the vertex shader still normalizes one, and the
    // identity replaces the last mesh's matrix.
    const glm::mat3 normal(1.0f);
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    const Color& c = it.sprite->color;
    gl::setUniform(u_.color, Vec4(c.r, c.g, c.b, c.a));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it.texture->texture.id());
    glDrawElements(GL_TRIANGLES, quad_.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  glDepthMask(GL_TRUE);
}

// Size is the target's in pixels. The corner and draw counters run on from frame to frame. After a
// frame with a camera, depth testing and culling are off, depth writes are on and blending stays
// enabled.
void SceneRenderer::draw(Engine& engine, glm::ivec2 size) {
  gather(engine.world());
  SceneLighting lighting;
  Camera* camera = Camera::drawn(engine.world());
  gatherLighting(engine, camera ? camera->transform().position() : Vec3(0), lighting);
  shadowsOn_ = false;
  // Clearing depth obeys the depth mask, so writes must be on first.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  if (!camera) {
    // Nothing looks at the scene: the sky alone (the UI still draws on top).
    glClear(GL_DEPTH_BUFFER_BIT);
    drawSky(lighting.skyTop, lighting.skyHorizon, nullptr);
    return;
  }
  // Set before the frustum and matrices are asked for, since they depend on it. A target of zero
  // height keeps the former aspect.
  if (size.y > 0) camera->aspect = float(size.x) / float(size.y);
  switch (camera->clearFlags) {
    case CameraClear::Skybox:
      // Colour need not be cleared: each pixel is covered either by a mesh or by the sky.
      glClear(GL_DEPTH_BUFFER_BIT);  // the sky follows the opaque meshes
      break;
    case CameraClear::SolidColor:
      glClearColor(camera->clearColor.r, camera->clearColor.g, camera->clearColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }

  const Frustum frustum = camera->frustum();
  const Vec3 eye = camera->transform().position();
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  const bool shadows = lighting.sunShadows;
  // Screen pixels a unit of size covers one unit away (perspective views only).
  const float halfFov = glm::radians(std::clamp(camera->fieldOfView, 0.1f, 179.9f)) / 2;
  // For a field of view of 90 degrees and 1080 rows this is 1080 / (2 * 1) = 540, so a 1 m object
  // 10 m away covers 54 pixels. The clamp keeps the tangent finite and above 0. For orthographic
  // views 0 switches off the size tests below.
  const float pixelsPerUnit = camera->orthographic ? 0.0f : float(std::max(size.y, 1)) / (2 * std::tan(halfFov));
  // Past this the fog leaves nothing of a mesh, and the sky drawn behind it
  // has the fog's colour at the horizon: such meshes are not sent at all.
  const float fogged = camera->clearFlags == CameraClear::Skybox ? fogHidesAllFrom(lighting) : kNoLimit;
  for (const MeshRenderer* r : gathered_.meshes) {
    if (!shown(*r)) continue;
    const GpuMesh* mesh = meshes_.get(engine, r->mesh.id);
    if (!mesh) continue;
    const Mat4 model = r->transform().localToWorld();
    const Bounds reach = mesh->bounds.transformed(model);
    // Two distances with different uses: this one, to the object's origin, sorts the transparent
    // meshes; the next, to the nearest point of the box, decides culling and detail, so a large
    // mesh whose origin is far off is not dropped while its edge is close.
    const float distance = glm::length(Vec3(model[3]) - eye);
    const float nearest = reach.empty ? distance : nearestDistance(reach, eye);
    // The many small round primitives (tree crowns, figures, posts) are most
    // of a landscape's triangles; seen small they are drawn with fewer, and
    // anything only a pixel or two across is left out.
    if (!reach.empty && pixelsPerUnit > 0) {
      const Vec3 extent = reach.size();
      // Takes the longest side at the nearest point, which errs towards more detail. With 540 from
      // above, a 1 m object is drawn in full at 10 m (54 pixels), coarse at 20 m (27), coarser at
      // 40 m (13.5), and skipped beyond 270 m.
      const float across = std::max({extent.x, extent.y, extent.z}) * pixelsPerUnit / std::max(nearest, 1e-3f);
      // Comes before the casters are collected, so a mesh this small throws no shadow either.
      if (across < kSkipBelowPixels) continue;
      const int detail = across < kCoarserBelowPixels ? 2 : across < kCoarseBelowPixels ? 1 : 0;
      // Not every mesh has a coarse form; without one the full mesh stays.
      if (detail > 0)
        if (const GpuMesh* coarse = meshes_.coarse(engine, r->mesh.id, detail)) mesh = coarse;
    }
    const Material* m = r->drawnMaterial(0);
    // A missing material counts as opaque. Every draw in transparent_ therefore has a material,
    // which the loop over it relies on.
    const bool blended = m && (m->shader == ShaderKind::Transparent || m->shader == ShaderKind::Additive);
    const bool casts = shadows && r->castShadows && !blended;
    if (mesh->parts.empty()) {
      const Draw d{mesh, m, model, distance, r->receiveShadows, mesh->bounds, 0, mesh->indexCount};
      // Casters out of view still shade what is in it.
      if (casts) casters_.push_back(d);
      // Without bounds there is nothing to test, so the mesh is drawn.
      if (!reach.empty && (!frustum.intersects(reach) || nearest >= fogged)) continue;
      (blended ? transparent_ : opaque_).push_back(d);
      continue;
    }
    // A part of thin solids (rails, sleepers) far enough off that they are
    // less than half a pixel wide is left out of the view: drawn, it would
    // only flicker in and out between pixels.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    for (const GpuMeshPart& part : mesh->parts) {
      const Draw d{mesh, m, model, distance, r->receiveShadows, part.bounds, part.first, part.count,
                   part.featureWidth * scale};
      // Added before the view tests for the same reason as whole meshes above.
      if (casts) casters_.push_back(d);
      const Bounds partReach = part.bounds.transformed(model);
      if (!frustum.intersects(partReach)) continue;
      const float partNearest = nearestDistance(partReach, eye);
      if (partNearest >= fogged) continue;
      // Written as a product so that an eye inside the part's box, at distance 0, needs no
      // division. With 540 pixels per unit a solid 0.1 m wide disappears beyond 54 / 0.5 = 108 m.
      if (pixelsPerUnit > 0 && part.featureWidth * scale * pixelsPerUnit < kThinBelowPixels * partNearest) continue;
      (blended ? transparent_ : opaque_).push_back(d);
    }
  }
  shadowsOn_ = shadows && !casters_.empty();
  if (shadowsOn_) drawShadowMap(*camera, lighting, size);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  setFrameUniforms(*camera, lighting);
  // Fewer texture and state changes: group by material.
  std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) { return a.material < b.material; });
  for (const Draw& d : opaque_) drawMesh(engine, d);
  if (camera->clearFlags == CameraClear::Skybox) {
    drawSky(lighting.skyTop, lighting.skyHorizon, camera);
    // drawSky switched culling off and its own program on; the transparent meshes need both as
    // they were.
    glEnable(GL_CULL_FACE);
    setFrameUniforms(*camera, lighting);
  }

  // Blending depends on what is already there, so the farthest goes first. The order is by object
  // origin, for whole meshes and parts alike.
  std::sort(transparent_.begin(), transparent_.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const Draw& d : transparent_) {
    // Additive colours are summed unscaled by alpha: 0.3 over 0.5 gives 0.8. The factors are set
    // for each mesh because the two kinds mix in one sorted list.
    if (d.material->shader == ShaderKind::Additive) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawMesh(engine, d);
  }
  glDepthMask(GL_TRUE);
  // Sprites come after all transparent meshes and particles after all sprites, whatever their
  // distances; only the opaque depth can hide them.
  drawSprites(engine, *camera);
  drawParticles(engine, *camera);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace rh
