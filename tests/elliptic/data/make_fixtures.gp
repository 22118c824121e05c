\\ Reference values of the elliptic functions from PARI/GP, written to elliptic_fixtures.txt.
\\ Run from this folder:  gp -q make_fixtures.gp > elliptic_fixtures.txt
\\ One case a line: a name, its arguments, "=", the real part and the imaginary part of
\\ the value to 1012 significant digits (0 below 10^-1000) (enough for the 3322-bit checks).
default(realprecision, 1030);
th3(z, q) = 1 + 2 * sum(n = 1, 400, q^(n^2) * cos(2*n*z));
th4(z, q) = 1 + 2 * sum(n = 1, 400, (-1)^n * q^(n^2) * cos(2*n*z));
th2(z, q) = 2 * sum(n = 0, 400, q^((n + 1/2)^2) * cos((2*n + 1)*z));
th1(z, q) = 2 * sum(n = 0, 400, (-1)^n * q^((n + 1/2)^2) * sin((2*n + 1)*z));
nome(k) = exp(-Pi * ellK(sqrt(1 - k^2)) / ellK(k));
\\ sn, cn, dn from theta quotients of the nome of k, v = u/θ3(0)^2.
jac(u, k) = {
  my(q = nome(k), t2 = th2(0, q), t3 = th3(0, q), t4 = th4(0, q), v = u / t3^2);
  [t3 / t2 * th1(v, q) / th4(v, q), t4 / t2 * th2(v, q) / th4(v, q), t4 / t3 * th3(v, q) / th4(v, q)];
}
num(x) = if (abs(x) < 10^-1000, "0", strprintf("%.1012g", x));
out(name, args, v) = print(name, " ", args, " = ", num(real(v)), " ", num(imag(v)));
e4(t) = mfeval(mfinit([1, 4], 3), mfEk(4), t);
e6(t) = mfeval(mfinit([1, 6], 3), mfEk(6), t);

{
foreach([[1/2, 1/10], [5/2, 3/10], [0, 9/10], [1/3, 3/4]], c,
  my(z = c[1], q = c[2]);
  out("theta1", Str(z, " ", q), th1(z, q));
  out("theta2", Str(z, " ", q), th2(z, q));
  out("theta3", Str(z, " ", q), th3(z, q));
  out("theta4", Str(z, " ", q), th4(z, q)));
foreach([1/2, 99/100, 1/1000, 999999/1000000], k,
  out("K", Str(k), ellK(k));
  out("E", Str(k), ellE(k));
  out("nome", Str(k), nome(k)));
foreach([[7/10, 1/2], [31/10, 4/5], [-81/4, 3/10], [1/5, 9999/10000]], c,
  my(r = jac(c[1], c[2]));
  out("sn", Str(c[1], " ", c[2]), r[1]);
  out("cn", Str(c[1], " ", c[2]), r[2]);
  out("dn", Str(c[1], " ", c[2]), r[3]));
\\ ℘, ζ, σ with invariants g2, g3: the curve y^2 = x^3 - g2/4 x - g3/4.
foreach([[4, 0, 1/10], [4, 0, 2/5], [2, 3, 7/10], [-1, 1, 13/10], [4, 0, 57/10], [1/2, -3, 3/10 + 1/5*I], [10, 2, 9/20]], c,
  my(E = ellinit([0, 0, 0, -c[1]/4, -c[2]/4]), z = c[3], a = Str(c[1], " ", c[2], " ", real(z), " ", imag(z)));
  out("wp", a, ellwp(E, z));
  out("wzeta", a, ellzeta(E, z));
  out("wsigma", a, ellsigma(E, z)));
foreach([[1, I], [1, 3/10 + 11/10*I], [2, 1 + I], [3/2, -7/10 + 1/20*I]], w,
  my(a = Str(real(w[1]), " ", imag(w[1]), " ", real(w[2]), " ", imag(w[2])));
  out("g2", a, elleisnum(w, 4, 1));
  out("g3", a, elleisnum(w, 6, 1)));
foreach([I, 1/10 + 1/2*I, 1/4 + 13/10*I, -2/5 + 1/20*I, 7 + 2*I], t,
  my(a = Str(real(t), " ", imag(t)));
  out("E4", a, e4(t));
  out("E6", a, e6(t));
  out("eta", a, eta(t, 1));
  out("j", a, ellj(t)));
}
