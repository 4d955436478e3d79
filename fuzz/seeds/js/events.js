#TITLE Demo
#TIMERES 100

0:00:01.00 0:00:03.50 D {Ann} Hello\nWorld
0:00:04.00 0:00:05.00 D Hi
   
1:02:03.45 1:02:05.00 VB {Bob } Last\Nline
