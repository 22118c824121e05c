\\ Mordell-Weil groups made once with PARI/GP (ellrank, ellsaturation, ellheightmatrix):
\\   gp -q mordell_weil_fixtures.gp > mordell_weil_fixtures.txt
\\ One line per curve: a1 a2 a3 a4 a6 ; rank ; regulator ; x1 y1 x2 y2 ... (PARI's generators).
default(realprecision, 40);
{
curves = [[0,0,1,-1,0], [0,1,1,-2,0], [0,0,1,-7,6], [0,0,0,-112,400], [0,-1,1,0,0], [0,0,0,0,-2], [0,0,0,0,17],
  [0,0,0,-25,0], [0,0,0,-36,0], [1,0,0,-22,36], [0,0,0,-1,0], [1,0,1,4,-6], [0,0,0,1,1], [0,0,0,-2,0],
  [0,0,0,-11,-14], [1,1,0,-2,-1]];
for(i = 1, #curves,
  my(c = curves[i], E = ellinit(c), r = ellrank(E), G, s);
  if(r[1] != r[2], error("rank not determined: ", c));
  G = ellsaturation(E, r[4], 100);
  s = Str(c[1], " ", c[2], " ", c[3], " ", c[4], " ", c[5], " ; ", r[1], " ; ", Strprintf("%.25g", matdet(ellheightmatrix(E, G))), " ;");
  for(j = 1, #G, s = Str(s, " ", G[j][1], " ", G[j][2]));
  print(s));
}
