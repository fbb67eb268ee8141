// The game's lit surface: colour times texture, one directional light and an ambient term.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 uLightDirection;  // the way the light travels, in the world
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
#ifdef MAIN_TEXTURE
    vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    vec4 albedo = _Color;
#endif
    vec3 n = normalize(vNormal);
    float lambert = max(dot(n, -uLightDirection), 0.0);
    fragColor = vec4(albedo.rgb * (uAmbient + uLightColor * lambert), albedo.a);
}
#endif
