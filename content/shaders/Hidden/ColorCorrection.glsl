// Colour correction: saturation and a tint over the picture.
#ifdef FRAGMENT
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Saturation;
uniform vec4 _Tint;
out vec4 fragColor;
void main() {
    vec3 c = texture(_MainTex, vUv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(vec3(grey), c, _Saturation) * _Tint.rgb, 1.0);
}
#endif
