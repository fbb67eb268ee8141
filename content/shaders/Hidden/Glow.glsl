// A light glow: bright parts of the picture bleed into their neighbours.
#ifdef FRAGMENT
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _GlowIntensity;
uniform vec4 _WindowsCorrection;
out vec4 fragColor;
void main() {
    vec2 texel = 1.0 / max(_WindowsCorrection.xy, vec2(1.0));
    vec3 sum = vec3(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y) {
            vec3 c = texture(_MainTex, vUv + vec2(x, y) * texel * 2.0).rgb;
            sum += max(c - 0.7, 0.0);
        }
    vec3 base = texture(_MainTex, vUv).rgb;
    fragColor = vec4(base + sum / 25.0 * _GlowIntensity, 1.0);
}
#endif
