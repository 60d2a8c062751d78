"""Arc length of the engine's track curve (centripetal Catmull-Rom through the
control points, open ends continued straight), so the generator can write
junction distances that match what the path package measures.

Mirrors platform/path/spline.cpp: the same end handling, the same number of
sub-intervals per segment and the same 5-point Gauss-Legendre rule."""
import math

GAUSS_X = (0.0469100770306680, 0.2307653449471585, 0.5, 0.7692346550528415, 0.9530899229693319)
GAUSS_W = (0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832, 0.1184634425280945)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _len(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def _lerp2(wa, a, wb, b, div):
    return tuple((wa * a[k] + wb * b[k]) / div for k in range(3))


class Curve:
    def __init__(self, points):
        pts = [tuple(float(c) for c in p) for p in points]
        n = len(pts)

        def point(i):
            if i < 0:
                return tuple(2 * pts[0][k] - pts[1][k] for k in range(3))
            if i >= n:
                return tuple(2 * pts[n - 1][k] - pts[n - 2][k] for k in range(3))
            return pts[i]

        self.segs = []
        for i in range(n - 1):
            p = [point(i - 1 + k) for k in range(4)]
            t = [0.0]
            for k in range(1, 4):
                t.append(t[-1] + math.sqrt(_len(_sub(p[k], p[k - 1]))))
            self.segs.append((p, t))
        # Distance along the curve at each control point.
        self.knots = [0.0]
        total = 0.0
        for i, (p, _) in enumerate(self.segs):
            chord = _len(_sub(p[2], p[1]))
            samples = min(max(int(math.ceil(chord)), 8), 1024)
            du = 1.0 / samples
            for k in range(samples):
                u0 = k / samples
                piece = 0.0
                for g in range(5):
                    piece += GAUSS_W[g] * _len(self._derivative(i, u0 + GAUSS_X[g] * du))
                total += piece * du
            self.knots.append(total)
        self.length = total

    def _derivative(self, i, u):
        (p0, p1, p2, p3), (t0, t1, t2, t3) = self.segs[i]
        t = t1 + (t2 - t1) * u
        a1 = _lerp2(t1 - t, p0, t - t0, p1, t1 - t0)
        a2 = _lerp2(t2 - t, p1, t - t1, p2, t2 - t1)
        a3 = _lerp2(t3 - t, p2, t - t2, p3, t3 - t2)
        b1 = _lerp2(t2 - t, a1, t - t0, a2, t2 - t0)
        b2 = _lerp2(t3 - t, a2, t - t1, a3, t3 - t1)
        da1 = tuple(x / (t1 - t0) for x in _sub(p1, p0))
        da2 = tuple(x / (t2 - t1) for x in _sub(p2, p1))
        da3 = tuple(x / (t3 - t2) for x in _sub(p3, p2))
        db1 = tuple(((a2[k] - a1[k]) + (t2 - t) * da1[k] + (t - t0) * da2[k]) / (t2 - t0) for k in range(3))
        db2 = tuple(((a3[k] - a2[k]) + (t3 - t) * da2[k] + (t - t1) * da3[k]) / (t3 - t1) for k in range(3))
        dc = tuple(((b2[k] - b1[k]) + (t2 - t) * db1[k] + (t - t1) * db2[k]) / (t2 - t1) for k in range(3))
        return tuple(x * (t2 - t1) for x in dc)
