// The game's lit surface: colour times texture, one directional light and an ambient term.
// The light is worked out per vertex: the game's surfaces are flat faces, where that is the
// same as per pixel, and a software renderer pays for every pixel's work. Meshes of flat faces
// (FACETED) take each face's light as it stands, without interpolating it, unless a palette
// colours them: its colours may blend across a face. With the keyword UNLIT the light is left
// out: lamps that glow, and soft shadows laid on the ground (a dark image whose alpha fades out
// to its edges). With PALETTE the image is a palette whose colour (and alpha) each vertex reads
// once, no pixel sampling it: the same over a whole face, or blended across one, as a soft
// shadow's edge fades out.
#if defined(FACETED) && !defined(PALETTE)
#define FACE_LIGHT flat
#else
#define FACE_LIGHT
#endif
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
uniform vec3 uLightDirection;  // the way the light travels, in the world
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef PALETTE
uniform sampler2D _MainTex;
out float vAlpha;
#endif
FACE_LIGHT out vec3 vLight;
out vec2 vUv;
void main() {
#ifdef UNLIT
    vLight = vec3(1.0);
#else
    vec3 n = normalize(uNormalMatrix * aNormal);
    vLight = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef PALETTE
    vec4 paint = textureLod(_MainTex, vUv, 0.0);
    vLight *= paint.rgb;
    vAlpha = paint.a;
#endif
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
#endif
#ifdef FRAGMENT
#ifdef PALETTE
in float vAlpha;
#endif
FACE_LIGHT in vec3 vLight;
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
#if defined(MAIN_TEXTURE) && !defined(PALETTE)
    vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    vec4 albedo = _Color;
#endif
#ifdef PALETTE
    albedo.a *= vAlpha;
#endif
    fragColor = vec4(albedo.rgb * vLight, albedo.a);
}
#endif
