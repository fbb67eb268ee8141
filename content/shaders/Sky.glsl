// The sky dome: a gradient from the horizon's haze up to the zenith, worked out per vertex from
// the dome's own height (0 at the horizon, 1 overhead), so no pixel samples an image. Below the
// horizon it keeps the haze, which the distant ground fades into.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
out vec3 vColor;
void main() {
    float up = clamp(aPosition.y, 0.0, 1.0);
    vColor = mix(_HorizonColor.rgb, _ZenithColor.rgb, sqrt(up));
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
#endif
