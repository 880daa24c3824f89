"""A numpy model of the presentation stage's compute passes, written from the
rules of the passes (not from the programs): the motion vectors, the bloom
chain, the present pass with sharpening and the two CRT looks, and FSR 1's
EASU and RCAS.

Images are float arrays of shape (height, width, channels), channels in
r, g, b, a order. Constant blocks are dicts of the named fields.
"""
import numpy as np

LUMA = np.array([0.2126, 0.7152, 0.0722])
BLUR_WEIGHTS = [0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162]


# ---------------------------------------------------------------------------
# Stored formats

def unorm8(values):
    """Values as an 8-bit channel stores them (rounded to nearest)."""
    values = np.asarray(values, dtype=np.float64)
    return np.round(np.clip(np.nan_to_num(values, nan=0.0), 0.0, 1.0) * 255.0) / 255.0


def half(values):
    return np.asarray(values, dtype=np.float32).astype(np.float16).astype(np.float64)


def from_bgra8(raw, width, height):
    """B8G8R8A8 bytes as an (h, w, 4) rgba float image."""
    b = np.frombuffer(raw, dtype=np.uint8).reshape(height, width, 4).astype(np.float64) / 255.0
    return b[:, :, [2, 1, 0, 3]]


def to_bgra8(image):
    q = np.round(np.clip(image, 0.0, 1.0) * 255.0).astype(np.uint8)
    return q[:, :, [2, 1, 0, 3]].tobytes()


# ---------------------------------------------------------------------------
# Sampling with clamped addressing at normalised coordinates

def sample_point(tex, u, v):
    h, w = tex.shape[:2]
    x = np.clip(np.floor(u * w).astype(np.int64), 0, w - 1)
    y = np.clip(np.floor(v * h).astype(np.int64), 0, h - 1)
    return tex[y, x]


def sample_linear(tex, u, v):
    h, w = tex.shape[:2]
    fx = u * w - 0.5
    fy = v * h - 0.5
    x0 = np.floor(fx)
    y0 = np.floor(fy)
    ax = (fx - x0)[..., None]
    ay = (fy - y0)[..., None]
    x0 = x0.astype(np.int64)
    y0 = y0.astype(np.int64)
    xa, xb = np.clip(x0, 0, w - 1), np.clip(x0 + 1, 0, w - 1)
    ya, yb = np.clip(y0, 0, h - 1), np.clip(y0 + 1, 0, h - 1)
    top = tex[ya, xa] * (1 - ax) + tex[ya, xb] * ax
    bottom = tex[yb, xa] * (1 - ax) + tex[yb, xb] * ax
    return top * (1 - ay) + bottom * ay


def linear_light(c):
    return np.power(np.maximum(c, 0.0), 2.2)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------------------
# Motion

def motion(depth, colour, scene, cb):
    """(motion (h, w, 2), depth for FSR (h, w), reactive (h, w)) of a 640x480
    frame. depth holds 1/z; cb holds cur_inv and prev_view as 4x4 row-vector
    matrices, focal_cur, focal_prev, center, depth_a, depth_b, has_scene,
    has_prev."""
    h, w = depth.shape
    two_d = np.ones((h, w), dtype=bool) if not cb["has_scene"] else np.any(colour != scene, axis=2)
    invz = depth
    front = (~two_d) & (invz > 0)
    out_depth = np.where(two_d, 1.0, np.where(front, np.clip(cb["depth_a"] * invz - cb["depth_b"], 0, 1), 0.0))
    reactive = np.where(two_d, 1.0, 0.0)
    mv = np.zeros((h, w, 2))
    if cb["has_prev"]:
        ys, xs = np.mgrid[0:h, 0:w]
        pcx, pcy = xs + 0.5, ys + 0.5
        with np.errstate(divide="ignore", invalid="ignore"):
            z = np.where(front, 1.0 / np.where(front, invz, 1.0), 1.0)
            cx, cy = cb["center"]
            v = np.stack([(pcx - cx) * z / cb["focal_cur"][0], (pcy - cy) * z / cb["focal_cur"][1], z, np.ones_like(z)],
                         axis=-1)
            p = v @ cb["cur_inv"] @ cb["prev_view"]
            ok = front & (p[..., 2] > 1e-6)
            pz = np.where(ok, p[..., 2], 1.0)
            mvx = cx + p[..., 0] / pz * cb["focal_prev"][0] - pcx
            mvy = cy + p[..., 1] / pz * cb["focal_prev"][1] - pcy
        mv[..., 0] = np.where(ok, mvx, 0.0)
        mv[..., 1] = np.where(ok, mvy, 0.0)
    return mv, out_depth, reactive


def depth_factors(near, far):
    """depth_a and depth_b of a camera's planes."""
    n = max(0.001, near)
    f = far if far > n else 100000.0
    return n * f / (f - n), n / (f - n)


# ---------------------------------------------------------------------------
# Bloom

def bloom_down(src, bw, bh):
    ys, xs = np.mgrid[0:bh, 0:bw]
    tx, ty = 1.0 / bw, 1.0 / bh
    u, v = (xs + 0.5) * tx, (ys + 0.5) * ty
    acc = np.zeros((bh, bw, 3))
    for sx in (-1, 1):
        for sy in (-1, 1):
            acc += linear_light(sample_linear(src, u + sx * tx / 4, v + sy * ty / 4)[..., :3])
    avg = acc / 4
    k = smoothstep(0.5, 0.9, avg @ LUMA)
    return np.concatenate([avg * k[..., None], np.ones((bh, bw, 1))], axis=-1)


def bloom_blur(src, direction):
    bh, bw = src.shape[:2]
    ys, xs = np.mgrid[0:bh, 0:bw]
    tx, ty = 1.0 / bw, 1.0 / bh
    u, v = (xs + 0.5) * tx, (ys + 0.5) * ty
    acc = sample_linear(src, u, v)[..., :3] * BLUR_WEIGHTS[0]
    for i in range(1, 5):
        du, dv = direction[0] * tx * i, direction[1] * ty * i
        acc += sample_linear(src, u + du, v + dv)[..., :3] * BLUR_WEIGHTS[i]
        acc += sample_linear(src, u - du, v - dv)[..., :3] * BLUR_WEIGHTS[i]
    return np.concatenate([acc, np.ones((bh, bw, 1))], axis=-1)


def bloom_size(fit_w, fit_h):
    return max(1, fit_w // 4), max(1, fit_h // 4)


# ---------------------------------------------------------------------------
# Present

def present(src, cb, bloom=None):
    """The back buffer (dst h, dst w, 4) the present pass writes."""
    dw, dh = cb["dst_size"]
    ox, oy = cb["fit_origin"]
    fw, fh = cb["fit_size"]
    ys, xs = np.mgrid[0:dh, 0:dw]
    # The shader's own single-precision coordinates, so that point sampling
    # picks the same texel at every boundary.
    f32 = np.float32
    px = (xs.astype(f32) + f32(0.5)) - f32(ox)
    py = (ys.astype(f32) + f32(0.5)) - f32(oy)
    inside = (px >= 0) & (py >= 0) & (px < f32(fw)) & (py < f32(fh))
    u32, v32 = px / f32(fw), py / f32(fh)
    u, v = u32.astype(np.float64), v32.astype(np.float64)
    if cb["nearest"]:
        c = sample_point(src, u32, v32)[..., :3].astype(np.float64)
    else:
        c = sample_linear(src, u, v)[..., :3]
    s = cb["sharpness"]
    if s > 0:
        tx, ty = 1.0 / cb["src_size"][0], 1.0 / cb["src_size"][1]
        a = sample_linear(src, u, v - ty)[..., :3]
        b = sample_linear(src, u - tx, v)[..., :3]
        d = sample_linear(src, u + tx, v)[..., :3]
        e = sample_linear(src, u, v + ty)[..., :3]
        mn = np.minimum.reduce([a, b, d, e, c])
        mx = np.maximum.reduce([a, b, d, e, c])
        amp = np.sqrt(np.clip(np.minimum(mn, 1 - mx) / np.maximum(mx, 1e-4), 0, 1))
        w = amp * (-1.0 / (8.0 - 3.0 * s))
        c = np.clip(((a + b + d + e) * w + c) / (4 * w + 1), 0, 1)
    mode = cb["mode"]
    if mode != 0:
        l = linear_light(c)
        # The scan line position in single precision as the program computes
        # it: a pixel whose line lands on a whole number decides the slot
        # mask by the last bit.
        line32 = py / f32(fh) * f32(cb["game_lines"])
        line = line32.astype(np.float64)
        f = (line - np.floor(line)) - 0.5
        lum = l @ LUMA
        sigma = cb["sigma_dark"] + (cb["sigma_bright"] - cb["sigma_dark"]) * np.clip(lum, 0, 1)
        beam = np.exp(-f * f / (2 * sigma * sigma))
        gain = 1 + (1 / np.minimum(1, sigma * 2.5066283) - 1) * 0.5
        k = xs % 3 if mode == 1 else (xs // cb["phosphor"]) % 3
        mask = np.where(np.arange(3)[None, None, :] == k[..., None], 1.0, 1.0 - cb["mask_strength"])
        if mode == 2:
            stagger = np.where((xs // (cb["phosphor"] * 3)) % 2 == 1, 0.5, 0.0)
            sl = line32 + stagger.astype(np.float32)
            sl = (sl - np.floor(sl)).astype(np.float64)
            mask = mask * np.where(sl < 0.08, 1 - cb["mask_strength"] * 0.5, 1.0)[..., None]
        l = l * (beam * gain)[..., None] * mask
        if cb["bloom"] > 0:
            l = l + sample_linear(bloom, u, v)[..., :3] * cb["bloom"]
        if mode == 2:
            l = np.where(l > 0.75, 0.75 + 0.25 * (1 - np.exp(-(l - 0.75) / 0.25)), l)
        c = np.power(np.maximum(l, 0), 1 / 2.2)
    out = np.concatenate([c, np.ones((dh, dw, 1))], axis=-1)
    out[~inside] = [0, 0, 0, 1]
    return out


# ---------------------------------------------------------------------------
# FSR 1, in single precision with its integer approximations

F = np.float32


def _bits(x):
    return np.asarray(x, dtype=np.float32).view(np.uint32)


def _float(b):
    return np.asarray(b, dtype=np.uint32).view(np.float32)


def approx_rcp(a):
    return _float(np.uint32(0x7EF07EBB) - _bits(a))


def approx_rsqrt(a):
    return _float(np.uint32(0x5F347D74) - (_bits(a) >> np.uint32(1)))


def approx_rcp_medium(a):
    b = approx_rcp_medium_seed(a)
    return b * (-b * a + F(2))


def approx_rcp_medium_seed(a):
    return _float(np.uint32(0x7EF19FFF) - _bits(a))


def easu(src, out_w, out_h, trace=None):
    """EASU of a 640x480 (h, w, >=3) image to out_w x out_h, rgb float32;
    trace, a dict, receives the direction, length and weight sum."""
    src = src[..., :3].astype(np.float32)
    ys, xs = np.mgrid[0:out_h, 0:out_w]
    scale_x = F(640) / F(out_w)
    scale_y = F(480) / F(out_h)
    ppx = xs.astype(F) * scale_x + (F(0.5) * scale_x - F(0.5))
    ppy = ys.astype(F) * scale_y + (F(0.5) * scale_y - F(0.5))
    fx, fy = np.floor(ppx), np.floor(ppy)
    ppx, ppy = ppx - fx, ppy - fy
    fx, fy = fx.astype(np.int64), fy.astype(np.int64)

    def tap(dx, dy):
        return src[np.clip(fy + dy, 0, 479), np.clip(fx + dx, 0, 639)]

    names = {"b": (0, -1), "c": (1, -1), "e": (-1, 0), "f": (0, 0), "g": (1, 0), "h": (2, 0), "i": (-1, 1),
             "j": (0, 1), "k": (1, 1), "l": (2, 1), "n": (0, 2), "o": (1, 2)}
    col = {k: tap(*off) for k, off in names.items()}
    lum = {k: c[..., 2] * F(0.5) + (c[..., 0] * F(0.5) + c[..., 1]) for k, c in col.items()}
    dirx = np.zeros_like(ppx)
    diry = np.zeros_like(ppx)
    length = np.zeros_like(ppx)

    def setf(w, a, b, c, d, e):
        nonlocal dirx, diry, length
        lx = approx_rcp(np.maximum(np.abs(lum[d] - lum[c]), np.abs(lum[c] - lum[b])))
        dx = lum[d] - lum[b]
        dirx = dirx + dx * w
        lx = np.clip(np.abs(dx) * lx, F(0), F(1))
        length = length + lx * lx * w
        ly = approx_rcp(np.maximum(np.abs(lum[e] - lum[c]), np.abs(lum[c] - lum[a])))
        dy = lum[e] - lum[a]
        diry = diry + dy * w
        ly = np.clip(np.abs(dy) * ly, F(0), F(1))
        length = length + ly * ly * w

    one = F(1)
    setf((one - ppx) * (one - ppy), "b", "e", "f", "g", "j")
    setf(ppx * (one - ppy), "c", "f", "g", "h", "k")
    setf((one - ppx) * ppy, "f", "i", "j", "k", "n")
    setf(ppx * ppy, "g", "j", "k", "l", "o")
    dir_r = dirx * dirx + diry * diry
    zero = dir_r < F(1.0 / 32768.0)
    dir_r = np.where(zero, F(1), approx_rsqrt(dir_r))
    dirx = np.where(zero, F(1), dirx)
    dirx, diry = dirx * dir_r, diry * dir_r
    length = length * F(0.5)
    length = length * length
    stretch = (dirx * dirx + diry * diry) * approx_rcp(np.maximum(np.abs(dirx), np.abs(diry)))
    len2x = one + (stretch - one) * length
    len2y = one - F(0.5) * length
    lob = F(0.5) + ((F(1.0 / 4.0) - F(0.04)) - F(0.5)) * length
    clp = approx_rcp(lob)
    acc = np.zeros(ppx.shape + (3,), dtype=F)
    acc_w = np.zeros_like(ppx)
    for k in "bcijfeklhgon":
        ox, oy = names[k]
        offx, offy = F(ox) - ppx, F(oy) - ppy
        vx = (offx * dirx + offy * diry) * len2x
        vy = (offx * -diry + offy * dirx) * len2y
        d2 = np.minimum(vx * vx + vy * vy, clp)
        wb = F(2.0 / 5.0) * d2 - one
        wa = lob * d2 - one
        w = (F(25.0 / 16.0) * (wb * wb) - F(25.0 / 16.0 - 1.0)) * (wa * wa)
        acc = acc + col[k] * w[..., None]
        acc_w = acc_w + w
    if trace is not None:
        trace.update(dirx=dirx, diry=diry, length=length, acc_w=acc_w)
    quad = np.stack([col["f"], col["g"], col["j"], col["k"]])
    return np.minimum(quad.max(axis=0), np.maximum(quad.min(axis=0), acc * (one / acc_w)[..., None]))


def easu_neighbour_range(src, out_w, out_h):
    """The (min, max) per channel of the four source texels nearest each
    output pixel's source position."""
    src = src[..., :3]
    ys, xs = np.mgrid[0:out_h, 0:out_w]
    fx = np.floor((xs + 0.5) * 640 / out_w - 0.5).astype(np.int64)
    fy = np.floor((ys + 0.5) * 480 / out_h - 0.5).astype(np.int64)
    quad = np.stack([src[np.clip(fy + dy, 0, 479), np.clip(fx + dx, 0, 639)] for dx in (0, 1) for dy in (0, 1)])
    return quad.min(axis=0), quad.max(axis=0)


def rcas(src):
    """RCAS of an (h, w, >=3) image at 0.25 stops, rgb float32."""
    src = src[..., :3].astype(np.float32)
    h, w = src.shape[:2]
    ys, xs = np.mgrid[0:h, 0:w]

    def tap(dx, dy):
        return src[np.clip(ys + dy, 0, h - 1), np.clip(xs + dx, 0, w - 1)]

    b, d, e, f, hh = tap(0, -1), tap(-1, 0), tap(0, 0), tap(1, 0), tap(0, 1)
    mn4 = np.minimum(np.minimum(b, d), np.minimum(f, hh))
    mx4 = np.maximum(np.maximum(b, d), np.maximum(f, hh))
    with np.errstate(divide="ignore", invalid="ignore"):
        hit_min = np.minimum(mn4, e) * (F(1) / (F(4) * mx4))
        hit_max = (F(1) - np.maximum(mx4, e)) * (F(1) / (F(4) * mn4 - F(4)))
    lobe3 = np.fmax(-hit_min, hit_max)
    lobe = np.fmax(F(-(0.25 - 1.0 / 16.0)), np.fmin(np.fmax.reduce(lobe3, axis=2), F(0))) * F(2.0 ** -0.25)
    rcp_l = approx_rcp_medium(F(4) * lobe + F(1))
    lobe = lobe[..., None]
    return (lobe * b + lobe * d + lobe * hh + lobe * f + e) * rcp_l[..., None]


# ---------------------------------------------------------------------------
# A whole frame as the stage presents it

def round_half_away(v):
    return int(np.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def fit_rect(width, height, widescreen):
    """(x, y, w, h) of the picture in a window of that client size."""
    aspect = 853.3333333333334 if widescreen else 640.0
    s = min(height / 480.0, width / aspect)
    fw = max(1, round_half_away(s * aspect))
    fh = max(1, round_half_away(s * 480.0))
    return (width - fw) // 2, (height - fh) // 2, fw, fh


def phosphor_pitch(fit_width):
    return max(1, round_half_away(fit_width / 640.0 * 0.5))


SHARPNESS = [0.0, 0.3, 0.6, 1.0]


def frame(colour, width, height, upscaler=0, sharpness=0, post_process=0, widescreen=0):
    """The back buffer (height, width, 4) the stage presents for a 640x480
    colour image (rgba floats) without a FidelityFX upscaler."""
    fx, fy, fw, fh = fit_rect(width, height, widescreen)
    source = colour
    if upscaler == 5:
        easu_out = unorm8(easu(colour, fw, fh))
        source = unorm8(rcas(easu_out))
        source = np.concatenate([source, np.ones(source.shape[:2] + (1,))], axis=-1)
    sh, sw = source.shape[:2]
    bloom = None
    if post_process == 2:
        bw, bh = bloom_size(fw, fh)
        a = half(bloom_down(source, bw, bh))
        b = half(bloom_blur(a, (1.0, 0.0)))
        bloom = half(bloom_blur(b, (0.0, 1.0)))
    cb = dict(src_size=(sw, sh), fit_origin=(fx, fy), fit_size=(fw, fh), dst_size=(width, height),
              mode=post_process, nearest=1 if sw == 640 and post_process == 0 and upscaler == 0 else 0,
              game_lines=480, phosphor=phosphor_pitch(fw), sharpness=SHARPNESS[sharpness],
              bloom=0.35 if post_process == 2 else 0.0, mask_strength=0.35 if post_process == 2 else 0.18,
              sigma_dark=0.22, sigma_bright=0.3)
    return unorm8(present(source, cb, bloom))
