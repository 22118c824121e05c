\\ Canonical heights of rational points, made once with PARI/GP (normalisation of ellheight):
\\   gp -q height_fixtures.gp > height_fixtures.txt
\\ One line per point: a1 a2 a3 a4 a6 ; x ; y ; height.
default(realprecision, 40);
out(c, P) = print(c[1], " ", c[2], " ", c[3], " ", c[4], " ", c[5], " ; ", P[1], " ; ", P[2], " ; ", Strprintf("%.30g", ellheight(ellinit(c), P)));
{
pts = [[[0,0,0,0,-2], [3,5]], [[0,0,0,1,1], [0,1]], [[0,0,1,-7,6], [0,2]], [[0,0,1,-7,6], [1,0]], [[0,0,1,-7,6], [2,0]],
  [[0,0,0,-112,400], [4,4]], [[0,0,0,0,17], [-2,3]], [[0,0,0,0,17], [8,23]], [[0,0,0,0,17], [52,375]],
  [[0,0,1,-1,0], [0,0]], [[0,1,1,-2,0], [-1,1]], [[0,0,0,-25,0], [-4,6]], [[0,0,0,-36,0], [-3,9]], [[1/2,0,0,1/3,5],[-1,sqrt(1)]]];
for(i = 1, #pts, my(c = pts[i][1], E = ellinit(c), P = pts[i][2]); if(ellisoncurve(E, P), out(c, P); out(c, ellmul(E, P, 2)); out(c, ellmul(E, P, 3))));
\\ Curves with multiplicative fibres of several components and a point of infinite order.
found = 0;
for(a = -40, 40, for(b = -40, 40, if(found < 6 && 4*a^3 + 27*b^2 != 0,
  my(E = ellinit([0,0,0,a,b]), g = ellglobalred(E), F = factor(g[1]), ok = 0);
  for(i = 1, #F~, my(r = elllocalred(E, F[i,1])); if(r[2] > 5, ok = 1));
  if(ok, my(R = ellratpoints(E, 30)); for(j = 1, #R, if(ok && ellorder(E, R[j]) == 0,
     found++; ok = 0; for(k = 1, 4, out([0,0,0,a,b], ellmul(E, R[j], k)))))))));
}
