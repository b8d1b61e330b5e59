#version 300 es
// Meshes, lit or not: a single draw or a run merged into world space (then uModel is the identity).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;     // per vertex in a merged run, else one value for the draw
layout(location = 4) in vec4 aEmission;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
