// Edge motion blur. The new camera image is blended over the accumulation with the weight
// keepNew: 1 inside the start radius, _AccumOrig from the end radius on, so old frames linger
// toward the screen's edges. _CenterPos = (centre x, centre y, 1 / (e - s), s / (e - s)) in
// pixels turns a pixel's distance from the centre into 0 at the start radius, 1 at the end.
#pragma blend alpha
#ifdef FRAGMENT
in vec2 vUv;
uniform sampler2D _MainTex;       // the new camera image, bound for this draw
uniform float _AccumOrig;
uniform float _TransitionCurve;
uniform vec4 _CenterPos;
uniform vec4 _WindowsCorrection;  // the image size in pixels
out vec4 fragColor;
void main() {
    vec2 pixel = vUv * _WindowsCorrection.xy;
    float ramp = clamp(length(pixel - _CenterPos.xy) * _CenterPos.z - _CenterPos.w, 0.0, 1.0);
    // Equal radii leave no ramp to measure (1 / 0): no blur rather than an undefined picture.
    if (isinf(_CenterPos.z) || isnan(_CenterPos.z)) ramp = 0.0;
    ramp = pow(ramp, max(_TransitionCurve, 0.0001));
    float keepNew = mix(1.0, _AccumOrig, ramp);
    vec3 fresh = texture(_MainTex, vUv).rgb;
#if defined(MOTIONBLUREDGE_DEBUG)
    // Where the blur acts: red grows with the ramp, over a dimmed picture; drawn opaque.
    fragColor = vec4(mix(fresh * 0.5, vec3(1.0, 0.0, 0.0), ramp), 1.0);
#else
    fragColor = vec4(fresh, keepNew);
#endif
}
#endif
