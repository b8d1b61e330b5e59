#version 300 es
// Particle billboards and screen elements: vertex colour times texture.
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = vColor * texture(uTex, vUv); }
