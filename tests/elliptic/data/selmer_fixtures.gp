\\ 2-Selmer ranks and rank bounds of curves without a rational point of order 2,
\\ made once with PARI/GP's ellrank:
\\   gp -q selmer_fixtures.gp > selmer_fixtures.txt
\\ ellrank gives [r, R, s, points] with r <= rank <= R and s the 2-rank of Sha it
\\ sees, so that dim Sel2 = R + s when E[2](Q) = 0.
\\ One line per curve: a1 a2 a3 a4 a6 ; r ; R ; dim Sel2.
out(c) = my(E = ellinit(c), v = ellrank(E)); print(c[1], " ", c[2], " ", c[3], " ", c[4], " ", c[5], " ; ", v[1], " ; ", v[2], " ; ", v[2] + v[3]);
notwo(c) = my(E = ellinit(c)); elltors(E)[1] % 2 == 1;
{
\\ 11a1, 37a1, 389a1, 5077a1, 571a1 (Sha[2] of order 4), 11a3, 26b1, their short models and a few more.
named = [[0,-1,1,-10,-20], [0,0,1,-1,0], [0,1,1,-2,0], [0,0,1,-7,6], [0,-1,1,-929,-10595], [0,-1,1,0,0],
  [1,-1,1,-3,3], [0,0,0,-16,16], [0,0,0,-3024,46224], [0,0,0,-112,400], [0,0,0,-1204416,-508759920],
  [0,0,0,-432,8208], [0,0,0,-43,166], [0,0,0,0,-2], [0,0,0,0,7], [0,0,0,0,17], [0,0,0,0,-11], [0,0,0,1,1],
  [0,0,0,1,-1], [0,0,0,-1,1], [0,0,0,-7,10], [1,1,0,-2,0], [0,0,1,-3,1], [1,0,1,-6,4]];
for(i = 1, #named, if(notwo(named[i]), out(named[i])));
\\ Short curves with small coefficients.
for(a = -12, 12, for(b = -12, 12, my(c = [0,0,0,a,b]); if(4*a^3 + 27*b^2 != 0 && (a + b) % 5 == 0 && notwo(c), out(c))));
\\ Curves where Sha[2] is seen.
n = 0;
for(a = -200, 0, for(b = 1, 400, my(c = [0,0,0,a,b]); if(n < 6 && 4*a^3 + 27*b^2 != 0 && notwo(c),
  my(v = ellrank(ellinit(c))); if(v[3] > 0, n++; out(c)))));
}
