#pragma once
// Draws the scene through the camera the engine picks (the running camera
// with the highest depth): the sun's shadow map, the sky or clear colour, lit
// meshes with fog and the sun's shadow, transparent meshes back to front,
// sprites, then particles as billboards.
#include <vector>

#include "backends/desktop/gl_util.h"
#include "backends/desktop/gpu_meshes.h"
#include "backends/desktop/gpu_textures.h"
#include "backends/desktop/shadow_map.h"
#include "platform/core/engine.h"

namespace rh {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
struct Material;

// The light and air of one frame, gathered from the scene.
struct SceneLighting {
  static constexpr int kMaxPointLights = 4;
  Vec3 ambient{0.38f, 0.40f, 0.45f};
  Vec3 sunDirection{0.35f, 0.85f, 0.40f};  // towards the light, unit
  Vec3 sunColor{1.0f, 0.96f, 0.88f};       // colour × intensity
  bool sunShadows = false;                 // the sun's Light asks for shadows
  int pointCount = 0;
  Vec4 pointPosition[kMaxPointLights];     // xyz, range
  Vec3 pointColor[kMaxPointLights];        // colour × intensity
  int fogMode = 0;                         // 0 none, 1 linear, 2 exponential, 3 exponential squared
  Vec3 fogColor{0.7f, 0.75f, 0.8f};
  float fogStart = 50, fogEnd = 400, fogDensity = 0.01f;
  Color skyTop{0.30f, 0.52f, 0.86f, 1};
  Color skyHorizon{0.78f, 0.86f, 0.95f, 1};
};

class SceneRenderer {
 public:
  SceneRenderer(GpuMeshes& meshes, GpuTextures& textures) : meshes_(meshes), textures_(textures) {}
  bool init(std::string& error);
  void draw(Engine& engine, glm::ivec2 size);

  uint64_t drawCalls() const { return drawCalls_; }
  // Triangle corners sent so far, into the view and into the shadow map: the
  // software renderer's main-thread time follows these more than the draws.
  uint64_t viewCorners() const { return viewCorners_; }
  uint64_t shadowCorners() const { return shadowCorners_; }
  // Meshes drawn into the shadow map by the last frame (0: no shadow drawn).
  size_t shadowCasters() const { return casters_.size(); }

  // How far in front of the camera the sun's shadow reaches (m); it fades out
  // over the last part.
  static constexpr float kShadowDistance = 100;
  static constexpr float kShadowFadeStart = 0.8f;  // of kShadowDistance
  // A round primitive less than this many pixels across is drawn coarse,
  // below the second figure coarser; any mesh below the third is not drawn.
  static constexpr float kCoarseBelowPixels = 48;
  static constexpr float kCoarserBelowPixels = 16;
  static constexpr float kSkipBelowPixels = 2;
  // A part of a long mesh whose solids look narrower than this is not drawn.
  static constexpr float kThinBelowPixels = 0.5f;
  // ... and casts no shadow when narrower than this many shadow map texels.
  static constexpr float kThinBelowTexels = 1.5f;
 private:
  struct Draw {
    const GpuMesh* mesh;
    const Material* material;
    Mat4 model;
    float distance;  // from the camera, for transparent sorting
    bool receiveShadows;
    Bounds bounds;   // of what is drawn (the mesh or one of its parts), in the mesh's space
    GLsizei first;   // index range drawn
    GLsizei count;
    float featureWidth = 0;  // m in the world, of a part of a long mesh (0: a whole mesh)
  };
  struct ParticleVertex {
    Vec3 position;
    Vec2 corner;  // -1..1 across the billboard
    Vec4 color;
  };
  // What the renderer draws from, in scene order: walked once for all of it,
  // and again only when the world's objects or their order change.
  struct Gathered {
    const World* world = nullptr;
    uint64_t stamp = 0;
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> particles;
    std::vector<Light*> lights;
  };
  void gather(const World& world);
  void gatherLighting(Engine& engine, const Vec3& eye, SceneLighting& out) const;
  void drawSky(const Color& top, const Color& horizon, const Camera* camera);
  void drawParticles(Engine& engine, const Camera& camera);
  void setFrameUniforms(const Camera& camera, const SceneLighting& lighting);
  void drawShadowMap(const Camera& camera, const SceneLighting& lighting, glm::ivec2 size);
  void drawMesh(Engine& engine, const Draw& d);
  void drawElements(const Draw& d);  // the mesh's triangles, winding kept under mirroring
  void drawSprites(Engine& engine, const Camera& camera);

  GpuMeshes& meshes_;
  GpuTextures& textures_;
  gl::Program sky_, lit_, particle_, depth_;
  ShadowMap shadowMap_;
  SunView sun_;
  bool shadowsOn_ = false;  // this frame drew the map
  GLint uDepthModel_ = -1, uDepthViewProjection_ = -1;
  gl::VertexArray particleVertices_;
  std::vector<ParticleVertex> particleScratch_;
  GLint uSkyInverse_ = -1, uSkyHasCamera_ = -1, uParticleViewProjection_ = -1;
  gl::VertexArray empty_;
  GpuMesh quad_;
  GLint uSkyTop_ = -1, uSkyHorizon_ = -1;
  struct {
    GLint model, viewProjection, normalMatrix, color, texture, hasTexture, uvScale, uvOffset, emission, unlit;
    GLint ambient, sunDirection, sunColor, pointCount, pointPosition, pointColor;
    GLint fogMode, fogColor, fogParams, cameraPosition;
    GLint shadowMatrix, shadowNormalOffset, shadowMap, shadows, cameraForward, shadowFade;
  } u_{};
  Gathered gathered_;
  std::vector<Draw> opaque_, transparent_, casters_;
  uint64_t drawCalls_ = 0;
  uint64_t viewCorners_ = 0, shadowCorners_ = 0;
};

}  // namespace rh
