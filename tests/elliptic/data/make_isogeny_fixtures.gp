\\ Peer tables of the isogeny, isomorphism and Mordell-Weil tests, made once
\\ with PARI/GP (gp -q make_isogeny_fixtures.gp) and stored beside the tests.
\\ Every curve is written as y^2 = x^3 + a2 x^2 + a4 x + a6 by (a2, a4, a6).
default(parisize, 10^8);
F = "isogeny_fixtures.txt";
system("rm -f isogeny_fixtures.txt");
\\ The integral model with a1 = a3 = 0: (b2, 8 b4, 16 b6), or the curve itself.
short3(v) = if (v[1] == 0 && v[3] == 0, [v[2], v[4], v[5]], my(E = ellinit(v)); [E.b2, 8 * E.b4, 16 * E.b6]);
curve3(w) = ellinit([0, w[1], 0, w[2], w[3]]);
\\ c4 and c6 of the members of a class (a class of one comes back in another form).
members(E) = my (L = ellisomat(E, 2)[1]); if (#L == 1, [[E.c4, E.c6]], vector(#L, i, my (e = ellinit(L[i][1])); [e.c4, e.c6]));
\\ class a2 a4 a6 n c4_1 c6_1 ... c4_n c6_n: the 2-power part of the isogeny
\\ class by ellisomat(E, 2), each member by its c4 and c6.
{
classes = [[0,-1,1,-10,-20], [1,0,1,4,-6], [1,1,1,-10,-10], [1,-1,1,-1,-14], [1,0,0,-4,-1],
  [0,-1,0,-4,4], [1,-1,1,-3,3], [1,0,1,1,2], [0,0,0,4,0], [0,0,0,0,1], [0,0,1,-1,0],
  [0,1,1,-2,0], [0,0,1,-7,6], [0,1,0,-1,0], [1,0,0,-1070,7812], [0,-1,0,-1,0],
  [1,0,1,-19,26], [0,1,0,-64,-220], [0,0,0,-1,0], [0,0,0,0,2], [0,-5,0,1,-5], [0,8,0,80,0],
  [0,0,0,-12987,-263466], [0,0,0,-1386747,368636886], [1,1,0,-1154,-15345], [0,0,0,-4,0],
  [0,0,0,-11,-14], [0,1,1,-10,-20]];
foreach (classes, v,
  my (w = short3(v), L = members(curve3(w)), s = Str("class ", w[1], " ", w[2], " ", w[3], " ", #L));
  foreach (L, c, s = Str(s, " ", c[1], " ", c[2]));
  write(F, s));
\\ The same class with its model scaled by u = 10^5: coefficients beyond 64 bits.
my (w = [0, -12987 * 10^20, -263466 * 10^30], L = members(curve3(w)), s = Str("class ", w[1], " ", w[2], " ", w[3], " ", #L));
foreach (L, c, s = Str(s, " ", c[1], " ", c[2]));
write(F, s);
}
\\ iso a2 a4 a6 A2 A4 A6 answer: isomorphic over Q exactly when the reduced
\\ minimal models agree.
isoq(w, W) = my (E = curve3(w), G = curve3(W)); if (#E == 0 || #G == 0, 0, ellminimalmodel(E)[1..5] == ellminimalmodel(G)[1..5]);
writeiso(w, W) = write(F, "iso ", w[1], " ", w[2], " ", w[3], " ", W[1], " ", W[2], " ", W[3], " ", isoq(w, W));
{
pairs = [[[0,-1,0], [3,2,0]], [[0,0,1], [0,0,64]], [[0,-1,0], [0,1,0]], [[0,0,1], [0,0,2]],
  [[0,-1,0], [0,-4,0]], [[0,-1,0], [0,-16,0]], [[3,1,0], [3,1,-2]], [[0,0,1], [-3,3,0]],
  [[0,0,1], [6,-3,0]], [[0,0,-1], [0,0,1]], [[0,4,0], [0,-4,0]], [[0,4,0], [0,-1,0]],
  [[0,0,1], [0,0,729]], [[0,2,0], [0,32,0]], [[0,2,0], [0,-8,0]], [[1,0,0], [1,0,1]]];
foreach (pairs, p, writeiso(p[1], p[2]));
\\ Translated and scaled models of a few curves, and their quadratic twists.
setrand(20261214);
base = [[0,-1,0], [0,0,1], [-1,-10,-20], [1,-1,0], [0,-7,6], [1,-2,0], [0,-43,166], [2,-5,7], [0,3,0]];
foreach (base, w,
  for (k = 1, 3,
    my (r = random(41) - 20, u = [1, 2, 3, 6][random(4) + 1], d = [-1, 2, -3, 5][random(4) + 1],
        t = [w[1] + 3*r, w[2] + 2*w[1]*r + 3*r^2, w[3] + w[2]*r + w[1]*r^2 + r^3]);
    t = [t[1] * u^2, t[2] * u^4, t[3] * u^6];
    writeiso(w, t);
    writeiso(w, [t[1] * d, t[2] * d^2, t[3] * d^3])));
}
\\ mw a1 a2 a3 a4 a6 rank regulator: the rank (ellrank, proven: both bounds
\\ agree) and the regulator of a basis modulo torsion, ellsaturation of the
\\ points ellrank finds; heights as ellheight (no factor 1/2).
{
mwcurves = [[0,0,1,-1,0], [0,1,1,-2,0], [0,0,1,-7,6], [0,-1,1,0,0], [0,0,0,-2,0], [0,0,0,-16,16],
  [0,0,0,-3024,46224], [0,0,0,-112,400], [0,0,0,0,-2], [0,0,0,1,1], [1,-1,1,-3,3], [0,0,0,-43,166],
  [0,0,0,-1,0], [0,0,0,0,1], [1,0,0,-1070,7812], [0,0,0,-4,0], [0,0,0,-25,0], [0,0,0,-36,0],
  [0,0,0,-34,0], [1,1,0,-2,0], [0,0,0,-1204416,-508759920]];
foreach (mwcurves, v,
  my (E = ellinit(v), R = ellrank(E), g);
  if (R[1] != R[2], error("rank not proven for ", v));
  g = if (R[1] == 0, [], ellsaturation(E, R[4], 100));
  write(F, "mw ", v[1], " ", v[2], " ", v[3], " ", v[4], " ", v[5], " ", R[1], " ",
        if (#g == 0, 1, precision(matdet(ellheightmatrix(E, g)), 38))));
}
