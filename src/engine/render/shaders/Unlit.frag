#version 300 es
// Unlit meshes (backgrounds, effects): colour times texture plus emission. They get a shader of their own:
// the background is one of them, a full-screen quad, and on a slow GPU the lighting it does not need
// costs milliseconds a frame.
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    outColor = vec4(base.rgb + vEmission, base.a);
}
