#version 300 es
// Lit meshes: main colour times texture under the one directional light, a highlight by gloss, emission on top.
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uViewDir;
uniform float uGloss;
out vec4 outColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDir;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 h = normalize(toLight - uViewDir);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.35;
    vec3 c = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * spec;
    outColor = vec4(c + vEmission, base.a);
}
