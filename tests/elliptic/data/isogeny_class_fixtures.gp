\\ Whole isogeny classes (all degrees) made once with PARI/GP's ellisomat:
\\   gp -q isogeny_class_fixtures.gp > isogeny_class_fixtures.txt
\\ One line per class: a2 a4 a6 n c4_1 c6_1 ... c4_n c6_n, the curve as
\\ y^2 = x^3 + a2 x^2 + a4 x + a6, each member by its c4 and c6.
default(parisize, 10^9);
short3(v) = if (v[1] == 0 && v[3] == 0, [v[2], v[4], v[5]], my(E = ellinit(v)); [E.b2, 8 * E.b4, 16 * E.b6]);
members(E) = my (L = ellisomat(E)[1]); if (#L == 1, [[E.c4, E.c6]], vector(#L, i, my (e = ellinit(L[i][1])); [e.c4, e.c6]));
{
\\ 11a1, 14a1, 15a1, 19a1, 26b1, 27a1, 37b1, 35a1, 147b1, 147c1, 121a1, 121b1, 121c1, 36a1, 32a1, 210e1, 37a1, 5077a1.
classes = [[0,-1,1,-10,-20], [1,0,1,4,-6], [1,1,1,-10,-10], [0,1,1,-9,-15], [1,-1,1,-3,3], [0,0,1,0,-7],
  [0,1,1,-23,-50], [0,1,1,-1,0], [0,1,1,-114,473], [0,-1,1,-2,-1], [1,1,1,-30,-76], [0,-1,1,-7,10],
  [1,1,0,-2,-7], [0,0,0,0,1], [0,0,0,-1,0], [1,0,0,-1070,7812], [0,0,1,-1,0], [0,0,1,-7,6]];
foreach (classes, v,
  my (w = short3(v), E = ellinit([0, w[1], 0, w[2], w[3]]), L = members(E), s = Str(w[1], " ", w[2], " ", w[3], " ", #L));
  foreach (L, c, s = Str(s, " ", c[1], " ", c[2]));
  print(s));
}
